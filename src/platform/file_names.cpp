#include "platform/file_names.h"

#include <fcntl.h>
#include <linux/capability.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/errors.h"

namespace vortel {

namespace {

// Position of the extension's dot, or -1.
qsizetype ExtensionDot(const QString& name) {
    const qsizetype slash = name.lastIndexOf(u'/');
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot > slash ? dot : -1;
}

}  // namespace

QString FileNameStripExt(const QString& name) {
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? name : name.left(dot);
}

QString FileNameExtOf(const QString& name) {
    const qsizetype dot = ExtensionDot(name);
    return dot < 0 ? QString() : name.mid(dot);
}

QString FilePathFrom(const QString& fromFile, const QString& file) {
    // relativeFilePath hands back a relative name unchanged, whatever folder it is relative to.
    return QDir(QFileInfo(fromFile).absolutePath()).relativeFilePath(QFileInfo(file).absoluteFilePath());
}

QString SaveTarget(const QString& path) {
    constexpr int kMaxLinks = 40;  // the system's own limit on a chain of links
    QFileInfo info(path);
    for (int links = 0; info.isSymLink(); ++links) {
        if (links == kMaxLinks) return path;
        info.setFile(info.symLinkTarget());  // absolute, also for a link that points to nothing
    }
    return info.filePath();
}

namespace {

[[noreturn]] void Refuse(const QString& path, const QString& reason) {
    throw VortelError("Cannot create file \"" + path.toStdString() + "\". " + reason.toStdString());
}

// The file's or folder's attributes (FS_APPEND_FL, ...); none where they cannot be read (a file system without them,
// a file this user may not open).
int AttributesOf(const QByteArray& name) {
    const int fd = ::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) return 0;
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) flags = 0;
    ::close(fd);
    return flags;
}

// Whether the running process may act on any user's files as their owner (CAP_FOWNER: the superuser, as a rule; not
// the superuser acting as another user).
bool ActsAsAnyOwner() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[_LINUX_CAPABILITY_U32S_3] = {};
    if (::syscall(SYS_capget, &header, data) != 0) return ::geteuid() == 0;
    return (data[CAP_TO_INDEX(CAP_FOWNER)].effective & CAP_TO_MASK(CAP_FOWNER)) != 0;
}

// The folder a save of `path` puts `target` in, and how a refusal names it: by "Its folder" when it is the folder of
// `path`, else, for a link that leads out of it, as "It leads into the folder "<folder>"" (the folder the user sees
// is not the one to blame).
struct SaveFolder {
    QString name;
    bool elsewhere = false;
    SaveFolder(const QString& path, const QString& target)
        : name(QDir::cleanPath(QFileInfo(target).absolutePath())),
          elsewhere(name != QDir::cleanPath(QFileInfo(path).absolutePath())) {}
    [[noreturn]] void Refuse(const QString& path, const QString& state) const {
        vortel::Refuse(path, elsewhere ? QStringLiteral("It leads into the folder \"%1\", which %2.").arg(name, state)
                                       : QStringLiteral("Its folder %1.").arg(state));
    }
};

}  // namespace

void CheckCreatable(const QString& path, const QString& target) {
    const SaveFolder in(path, target);
    const QByteArray folder = QFile::encodeName(in.name);
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        if (errno == ENOENT) in.Refuse(path, QStringLiteral("does not exist"));
        return;  // what else stands in the way is left to the writer, which names it
    }
    if (!S_ISDIR(st.st_mode)) return;
    // A new file goes in by its name: the folder must be writable and searchable for the effective user (an immutable
    // folder is not, for the superuser either).
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        in.Refuse(path, QStringLiteral("cannot be written to"));
    // An append-only folder takes new files but lets none be renamed or removed: the save's temporary could neither
    // take its place nor be taken back.
    if (AttributesOf(folder) & FS_APPEND_FL)
        in.Refuse(path, QStringLiteral("is append-only: no file in it can be renamed or removed"));
}

void CheckReplaceable(const QString& path, const QString& target) {
    const QByteArray native = QFile::encodeName(target);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return CheckCreatable(path, target);
    if (S_ISDIR(st.st_mode)) Refuse(path, QStringLiteral("There is a folder of that name."));
    // A named pipe, a socket or a device would be replaced by a plain file (or, written in place, wait or write
    // elsewhere): a save never takes such a name.
    if (!S_ISREG(st.st_mode)) Refuse(path, QStringLiteral("It is not a file."));
    // The system's check (the effective user, a read-only file system, an immutable file), then the permissions
    // themselves, which the superuser's check passes whatever they say.
    const bool denied = ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
    const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (denied || readOnly) Refuse(path, QStringLiteral("It is read-only."));
    // An append-only file may be written to at its end only: no rename replaces it, not even the superuser's.
    if (AttributesOf(native) & FS_APPEND_FL) Refuse(path, QStringLiteral("It is append-only."));
    CheckCreatable(path, target);
    // A folder with the sticky bit (a shared one, as /tmp) lets only the owner of a file, the folder's owner or the
    // superuser replace or remove it: the rename onto another user's file would fail after the question.
    const SaveFolder in(path, target);
    struct stat folder {};
    const uid_t user = ::geteuid();
    if (::stat(QFile::encodeName(in.name).constData(), &folder) == 0 && (folder.st_mode & S_ISVTX) &&
        user != st.st_uid && user != folder.st_uid && !ActsAsAnyOwner())
        Refuse(path, in.elsewhere ? QStringLiteral("It leads to a file of another user in the folder \"%1\", which "
                                                   "lets only the file's owner replace it.")
                                        .arg(in.name)
                                  : QStringLiteral("It belongs to another user, and its folder lets only the "
                                                   "file's owner replace it."));
}

QString Sentence(const QString& reason) {
    const QString text = reason.trimmed();
    if (text.isEmpty() || text.endsWith(u'.') || text.endsWith(u'!') || text.endsWith(u'?')) return text;
    return text + u'.';
}

qsizetype FolderNameMax(const QString& folder) {
    const long max = ::pathconf(QFile::encodeName(folder).constData(), _PC_NAME_MAX);
    return max > 0 ? qsizetype(max) : 255;
}

void CheckNameLengths(const QStringList& names, const QString& chosen) {
    // By how many bytes each name passes what its folder takes; the names of one save share the chosen name's start,
    // so the worst of them tells how long the chosen name may be.
    qsizetype worst = 0;
    QString worstName;
    for (const QString& name : names) {
        const QFileInfo info(name);
        const qsizetype excess = QFile::encodeName(info.fileName()).size() - FolderNameMax(info.absolutePath());
        if (excess > worst) {
            worst = excess;
            worstName = name;
        }
    }
    if (worst == 0) return;
    const QString named = chosen.isEmpty() ? worstName : chosen;
    const qsizetype most = QFile::encodeName(QFileInfo(named).fileName()).size() - worst;
    Refuse(named, named == worstName
                      ? QStringLiteral("Its name is too long (at most %1 bytes).").arg(most)
                      : QStringLiteral("Its name is too long for the files this save writes (at most %1 bytes).")
                            .arg(most));
}

}  // namespace vortel
