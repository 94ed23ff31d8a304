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
    const QString folderName = QDir::cleanPath(QFileInfo(target).absolutePath());
    const QByteArray folder = QFile::encodeName(folderName);
    // A link that leads out of the folder of the name chosen is told by the folder it leads into: the folder the user
    // sees is not the one to blame.
    const bool elsewhere = folderName != QDir::cleanPath(QFileInfo(path).absolutePath());
    const auto refuse = [&](const char* state) {
        Refuse(path, elsewhere ? QStringLiteral("It leads into the folder \"%1\", which %2.").arg(folderName, state)
                               : QStringLiteral("Its folder %1.").arg(state));
    };
    struct stat st {};
    if (::stat(folder.constData(), &st) != 0) {
        if (errno == ENOENT) refuse("does not exist");
        return;  // what else stands in the way is left to the writer, which names it
    }
    if (!S_ISDIR(st.st_mode)) return;
    // A new file goes in by its name: the folder must be writable and searchable for the effective user.
    if (::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0 &&
        (errno == EACCES || errno == EPERM || errno == EROFS))
        refuse("cannot be written to");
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
