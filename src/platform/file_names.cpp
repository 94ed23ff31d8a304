#include "platform/file_names.h"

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

}  // namespace vortel
