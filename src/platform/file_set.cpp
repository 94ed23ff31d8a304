#include "platform/file_set.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>

#include "platform/errors.h"
#include "platform/file_names.h"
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

// `text` with every `from` turned into `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

}  // namespace

FileSet::~FileSet() { RemoveTemporaries(); }

void FileSet::RemoveTemporaries() {
    for (const Entry& e : entries_) QFile::remove(e.temporary);
    entries_.clear();
}

void FileSet::Add(const QString& path, const std::function<void(const QString&)>& write) {
    const QString target = SaveTarget(path);
    CheckReplaceable(path, target);  // before its temporary is written, as a single-file save checks
    entries_.push_back({path, target, TemporaryBeside(target)});
    const QString temporary = entries_.back().temporary;
    try {
        write(temporary);
    } catch (const VortelError& e) {
        // The writer names the file it was given; the user knows it by the name asked for.
        throw VortelError(Replaced(e.what(), temporary.toStdString(), path.toStdString()));
    }
}

void FileSet::AddBytes(const QString& path, const QByteArray& bytes) {
    Add(path, [&](const QString& name) { SaveBytes(name, bytes); });
}

void FileSet::AddLines(const QString& path, const QStringList& lines) {
    Add(path, [&](const QString& name) { SaveLines(name, lines); });
}

void WriteThrough(FileSet* set, const QString& path, const std::function<void(const QString&)>& write) {
    if (set)
        set->Add(path, write);
    else
        write(path);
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
    const auto fail = [&](const Entry& e, const std::error_code& ec) {
        VortelError error("Cannot write file \"" + e.named.toStdString() + "\". " + ec.message());
        rollBack();
        RemoveTemporaries();  // e is gone from here on
        throw error;
    };
    for (const Entry& e : entries_) {
        std::error_code ec;
        QString backup;
        const QFileInfo old(e.target);
        // A target that is still a link goes round in a loop: it is kept under the second name as it is.
        if (old.exists() || old.isSymLink()) {
            // The new file takes the permissions the old one had, as a save over it in place would.
            if (old.exists()) QFile::setPermissions(e.temporary, QFile::permissions(e.target));
            backup = TemporaryBeside(e.target);
            fs::create_hard_link(Native(e.target), Native(backup), ec);
            if (ec) {
                ec.clear();
                fs::copy_file(Native(e.target), Native(backup), ec);
            }
            if (ec) {
                QFile::remove(backup);
                fail(e, ec);
            }
        }
        fs::rename(Native(e.temporary), Native(e.target), ec);
        if (ec) {
            if (!backup.isEmpty()) QFile::remove(backup);
            fail(e, ec);
        }
        done.push_back({&e, backup});
    }
    for (const Done& d : done)
        if (!d.backup.isEmpty()) QFile::remove(d.backup);
    entries_.clear();
}

}  // namespace vortel
