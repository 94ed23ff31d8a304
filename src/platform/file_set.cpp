#include "platform/file_set.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <mutex>
#include <string>
#include <utility>

#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QScopeGuard>

#include "platform/disk_calls.h"
#include "platform/errors.h"
#include "platform/file_names.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

std::filesystem::path Native(const QString& path) { return std::filesystem::path(QFile::encodeName(path).toStdString()); }

// A hidden name beside the file, unused at the moment: ".~<hex>-" + tag + the file's name. Where that would be longer
// than the folder takes, the name is cut at its start (its end, the extension, stays, for writers that choose their
// format by it), so that every name the folder takes can be saved.
QString HiddenBeside(const QString& path, const QString& tag = QString()) {
    const QFileInfo info(path);
    const QString folder = info.absolutePath();
    const qsizetype limit = FolderNameMax(folder);
    for (;;) {
        const QString prefix =
            QStringLiteral(".~") + QString::number(QRandomGenerator::global()->generate(), 16) + u'-' + tag;
        QString name = info.fileName();
        while (!name.isEmpty() && QFile::encodeName(prefix + name).size() > limit)
            name.remove(0, name.front().isHighSurrogate() && name.size() > 1 ? 2 : 1);
        const QString hidden = folder + u'/' + prefix + name;
        if (!QFileInfo::exists(hidden) && !QFileInfo(hidden).isSymLink()) return hidden;
    }
}

// `text` with every `from` turned into `to`.
std::string Replaced(std::string text, const std::string& from, const std::string& to) {
    for (size_t at = text.find(from); at != std::string::npos; at = text.find(from, at + to.size()))
        text.replace(at, from.size(), to);
    return text;
}

// The permissions of a file as its mode holds them. Qt adds what the running user may do, which setting them would
// turn into the owner's: a file only others may write would become writable by its owner when the superuser saves.
QFileDevice::Permissions ModeOf(const QString& file) {
    return QFile::permissions(file) & ~(QFileDevice::ReadUser | QFileDevice::WriteUser | QFileDevice::ExeUser);
}

QString Quoted(const QStringList& names) { return u'"' + names.join(QStringLiteral("\", \"")) + u'"'; }

// The files a failed save made and could not remove on its way out (a folder that lets nothing be removed, a failing
// disk), for its error: they are the user's to remove.
class LeftBehind {
public:
    void Remove(const QString& name) {
        const int error = RemoveFile(name);
        struct stat st {};
        if (error == 0 || error == ENOENT || names_.contains(name) ||
            ::lstat(QFile::encodeName(name).constData(), &st) != 0)
            return;
        if (names_.isEmpty()) error_ = error;
        names_ << name;
    }
    // A line for the error naming them, empty when none is left.
    QString Told() const {
        if (names_.isEmpty()) return QString();
        return QStringLiteral("\r\nThe save could not remove the hidden files it made (%1); they are left as %2.")
            .arg(QString::fromLocal8Bit(std::strerror(error_)), Quoted(names_));
    }

private:
    QStringList names_;
    int error_ = 0;
};

// The new file takes the owner, group and permissions of the one it replaces, as a save over it in place would keep
// them. Only the superuser may give a file away, and a user only to a group of their own: where the system refuses,
// the file stays the saver's, as it was made. Changed through the open file, never through a link that someone put in
// the temporary's place.
void TakeOwnerAndMode(const QString& temporary, const QString& target) {
    struct stat old {};
    if (::stat(QFile::encodeName(target).constData(), &old) != 0) return;
    const QByteArray name = QFile::encodeName(temporary);
    constexpr int kFlags = O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC;
    int fd = ::open(name.constData(), O_RDONLY | kFlags);
    if (fd < 0 && errno == EACCES) fd = ::open(name.constData(), O_WRONLY | kFlags);  // a file its owner may not read
    if (fd < 0) return;
    struct stat now {};
    if (::fstat(fd, &now) == 0 && S_ISREG(now.st_mode)) {
        if ((now.st_uid != old.st_uid || now.st_gid != old.st_gid) && ::fchown(fd, old.st_uid, old.st_gid) != 0)
            (void)!::fchown(fd, uid_t(-1), old.st_gid);
        (void)!::fchmod(fd, old.st_mode & 0777);  // after the owner: a change of owner may clear mode bits
    }
    ::close(fd);
}

// What saves that succeeded left behind, until the save road takes it (TakeSaveNotes).
std::mutex notesLock;
QStringList& Notes() {
    static QStringList notes;
    return notes;
}

// The file a writer called by FileSet::Add is writing now (per thread: writers may run in threads of their own).
thread_local const FileSet::Staged* staging = nullptr;

}  // namespace

FileSet::~FileSet() { Abandon(); }

QString FileSet::Abandon() {
    LeftBehind left;
    for (const Entry& e : entries_) left.Remove(e.staged.temporary);
    entries_.clear();
    return left.Told();
}

const FileSet::Staged& FileSet::Stage(const QString& path) {
    const QString target = SaveTarget(path);
    try {
        CheckReplaceable(path, target);  // before its temporary is written, as a single-file save checks
    } catch (const VortelError& e) {
        throw VortelError(e.what() + Abandon().toStdString());  // the files staged before it
    }
    const QFileInfo old(target);
    const QFileDevice::Permissions permissions =
        old.exists() ? ModeOf(target)
                     : QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                           QFileDevice::WriteGroup | QFileDevice::ReadOther | QFileDevice::WriteOther;  // less the umask
    entries_.push_back({path, target, {HiddenBeside(target), permissions}});
    return entries_.back().staged;
}

const FileSet::Staged* FileSet::Staging(const QString& name) {
    return staging != nullptr && staging->temporary == name ? staging : nullptr;
}

void FileSet::Add(const QString& path, const std::function<void(const QString&)>& write) {
    const Staged staged = Stage(path);
    const FileSet::Staged* const outer = staging;
    staging = &staged;
    const auto back = qScopeGuard([outer] { staging = outer; });
    try {
        write(staged.temporary);
    } catch (const VortelError& e) {
        // The writer names the file it was given; the user knows it by the name asked for. The save is given up: what
        // cannot be removed of it is named.
        throw VortelError(Replaced(e.what(), staged.temporary.toStdString(), path.toStdString()) +
                          Abandon().toStdString());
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
    // Each earlier file is kept under a second name (a hard link: no copy) so that a failure can put back the ones
    // already replaced.
    struct Done {
        const Entry* entry;
        QString backup;  // empty: there was no earlier file
    };
    std::vector<Done> done;
    QStringList folders;  // of the targets, each once, in order
    for (const Entry& e : entries_) {
        const QString folder = QFileInfo(e.target).absolutePath();
        if (!folders.contains(folder)) folders << folder;
    }
    LeftBehind left;
    const auto fail = [&](const QString& named, const QString& reason) {
        QString message = QStringLiteral("Cannot write file \"%1\". %2").arg(named, Sentence(reason));
        // Put back what was replaced, last first. What cannot be put back stays new; its old copy stays where it is.
        QStringList stayedNew, oldCopies;
        for (auto it = done.rbegin(); it != done.rend(); ++it) {
            const QString& target = it->entry->target;
            if ((it->backup.isEmpty() ? RemoveFile(target) : RenameFile(it->backup, target)) == 0) continue;
            stayedNew.prepend(it->entry->named);
            if (!it->backup.isEmpty()) oldCopies.prepend(it->backup);
        }
        for (const QString& folder : folders) FlushFolder(folder);  // the files put back, as far as the disk takes it
        if (!stayedNew.isEmpty()) {
            message += QStringLiteral("\r\nThe save left new and old files together: putting the old ones back failed "
                                      "too. New: %1.").arg(Quoted(stayedNew));
            if (!oldCopies.isEmpty()) message += QStringLiteral(" The old copies are kept as %1.").arg(Quoted(oldCopies));
        }
        for (auto e = entries_.begin() + qsizetype(done.size()); e != entries_.end(); ++e)
            left.Remove(e->staged.temporary);  // those not renamed yet
        entries_.clear();
        throw VortelError((message + left.Told()).toStdString());
    };
    const auto reason = [](int error) { return Sentence(QString::fromLocal8Bit(std::strerror(error))); };
    for (const Entry& e : entries_) {
        QString backup;
        const QFileInfo old(e.target);
        // A target that is still a link goes round in a loop: it is kept under the second name as it is.
        if (old.exists() || old.isSymLink()) {
            if (old.exists()) TakeOwnerAndMode(e.staged.temporary, e.target);
            backup = HiddenBeside(e.target, QStringLiteral("old-"));
            std::error_code ec;
            std::filesystem::create_hard_link(Native(e.target), Native(backup), ec);
            if (ec) {
                ec.clear();
                std::filesystem::copy_file(Native(e.target), Native(backup), ec);
            }
            if (ec) {
                left.Remove(backup);  // a copy begun
                fail(e.named, QString::fromLocal8Bit(ec.message().c_str()));
            }
        }
        if (const int error = RenameFile(e.staged.temporary, e.target)) {
            if (!backup.isEmpty()) left.Remove(backup);  // a second name of the file, which stays as it was
            fail(e.named, reason(error));
        }
        done.push_back({&e, backup});
    }
    // The renames reach the disk with their folders only.
    for (const QString& folder : folders)
        if (const int error = FlushFolder(folder)) {
            const auto in = std::find_if(entries_.begin(), entries_.end(),
                                         [&](const Entry& e) { return QFileInfo(e.target).absolutePath() == folder; });
            fail(in->named, reason(error));
        }
    // The save is done. An old copy the system will not remove (a failing disk) stays, and the user is told where.
    QStringList notes;
    for (const Done& d : done)
        if (!d.backup.isEmpty())
            if (const int error = RemoveFile(d.backup))
                notes << QStringLiteral("\"%1\" is saved, but its old copy could not be removed (%2) and is left as "
                                        "\"%3\".")
                             .arg(d.entry->named, QString::fromLocal8Bit(std::strerror(error)), d.backup);
    entries_.clear();
    if (!notes.isEmpty()) {
        const std::lock_guard<std::mutex> lock(notesLock);
        Notes() += notes;
    }
}

QStringList TakeSaveNotes() {
    const std::lock_guard<std::mutex> lock(notesLock);
    return std::exchange(Notes(), QStringList());
}

}  // namespace vortel
