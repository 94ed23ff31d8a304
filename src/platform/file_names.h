#pragma once

#include <QString>

namespace vortel {

// A file name without its extension, and its extension with the dot (empty when it has none); only a dot after
// the last '/' starts an extension.
QString FileNameStripExt(const QString& name);
QString FileNameExtOf(const QString& name);

}  // namespace vortel
