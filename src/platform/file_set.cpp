#include "platform/file_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/errors.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

std::filesystem::path Native(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// A hidden name beside the file, unused at the moment.
QString TemporaryBeside(const QString& path) {
    const QFileInfo info(path);
    for (;;) {
        const QString name = info.absolutePath() + QStringLiteral("/.~") +
                             QString::number(QRandomGenerator::global()->generate(), 16) + u'-' + info.fileName();
        if (!QFileInfo::exists(name)) return name;
    }
}

}  // namespace

FileSet::~FileSet() { RemoveTemporaries(); }

void FileSet::RemoveTemporaries() {
    for (const Entry& e : entries_) QFile::remove(e.temporary);
    entries_.clear();
}

QString FileSet::Stage(const QString& path) {
    entries_.push_back({path, TemporaryBeside(path)});
    return entries_.back().temporary;
}

void FileSet::Add(const QString& path, const std::function<void(const QString&)>& write) { write(Stage(path)); }

void FileSet::AddBytes(const QString& path, const QByteArray& bytes) {
    Add(path, [&](const QString& name) { SaveBytes(name, bytes); });
}

void FileSet::AddLines(const QString& path, const QStringList& lines) {
    Add(path, [&](const QString& name) { SaveLines(name, lines); });
}

void FileSet::Commit() {
    namespace fs = std::filesystem;
    // Keep each earlier file under a second name (a hard link: no copy) so that a failed rename can put back the
    // ones already replaced.
    struct Done {
        const Entry* entry;
        QString backup;  // empty: there was no earlier file
    };
    std::vector<Done> done;
    auto rollBack = [&] {
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            std::error_code ec;
            if (it->backup.isEmpty())
                fs::remove(Native(it->entry->target), ec);
            else
                fs::rename(Native(it->backup), Native(it->entry->target), ec);
        }
    };
    for (const Entry& e : entries_) {
        std::error_code ec;
        QString backup;
        if (QFileInfo::exists(e.target)) {
            // The new file takes the permissions the old one had, as a save over it in place would.
            QFile::setPermissions(e.temporary, QFile::permissions(e.target));
            backup = TemporaryBeside(e.target);
            fs::create_hard_link(Native(e.target), Native(backup), ec);
            if (ec) {
                ec.clear();
                fs::copy_file(Native(e.target), Native(backup), ec);
            }
            if (ec) {
                QFile::remove(backup);
                rollBack();
                RemoveTemporaries();
                throw VortelError("Cannot write file \"" + e.target.toStdString() + "\". " + ec.message());
            }
        }
        fs::rename(Native(e.temporary), Native(e.target), ec);
        if (ec) {
            if (!backup.isEmpty()) QFile::remove(backup);
            rollBack();
            RemoveTemporaries();
            throw VortelError("Cannot write file \"" + e.target.toStdString() + "\". " + ec.message());
        }
        done.push_back({&e, backup});
    }
    for (const Done& d : done)
        if (!d.backup.isEmpty()) QFile::remove(d.backup);
    entries_.clear();
}

}  // namespace vortel
