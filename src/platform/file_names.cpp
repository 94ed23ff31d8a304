#include "platform/file_names.h"

#include <fcntl.h>
#include <sys/stat.h>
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

}  // namespace

void CheckCreatable(const QString& path, const QString& target) {
    const QByteArray folder = QFile::encodeName(QFileInfo(target).absolutePath());
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0 || !S_ISDIR(st.st_mode)) return;
    // A new file goes in by its name: the folder must be writable and searchable for the effective user.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        Refuse(path, QStringLiteral("Its folder cannot be written to."));
}

void CheckReplaceable(const QString& path, const QString& target) {
    const QByteArray native = QFile::encodeName(target);
    struct stat st {};
    if (::stat(native.constData(), &st) != 0) return CheckCreatable(path, target);
    if (S_ISDIR(st.st_mode)) Refuse(path, QStringLiteral("There is a folder of that name."));
    // A named pipe, a socket or a device would be replaced by a plain file (or, written in place, wait or write
    // elsewhere): a save never takes such a name.
    if (!S_ISREG(st.st_mode)) Refuse(path, QStringLiteral("It is not a file."));
    // The system's check (the effective user, a read-only file system), then the permissions themselves, which the
    // superuser's check passes whatever they say.
    const bool denied = ::faccessat(AT_FDCWD, native.constData(), W_OK, AT_EACCESS) != 0 && errno != ENOENT;
    const bool readOnly = (st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
    if (denied || readOnly) Refuse(path, QStringLiteral("It is read-only."));
    CheckCreatable(path, target);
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

}  // namespace vortel
