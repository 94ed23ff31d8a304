#pragma once

// What a folder holds, to show that a failed save left it as it was.

#include <map>

#include <QByteArray>
#include <QDir>
#include <QFileInfo>
#include <QString>

#include "platform/textfile.h"

// Every entry of the folder (hidden temporaries included) with the bytes of each file, read through links; a folder
// reads "(folder)".
inline std::map<QString, QByteArray> FolderContents(const QString& folder) {
    std::map<QString, QByteArray> files;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        files[name] = QFileInfo(dir.filePath(name)).isFile() ? vortel::ReadFileBytes(dir.filePath(name)) : "(folder)";
    return files;
}
