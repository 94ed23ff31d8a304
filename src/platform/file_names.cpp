#include "platform/file_names.h"

#include <QDir>
#include <QFileInfo>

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

}  // namespace vortel
