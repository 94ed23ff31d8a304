#pragma once

// Shared pieces of the file tests: scripted answers for the user (support/scripted_ui.h), a folder of their own,
// small pictures.

#include <map>

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "fileio/settings.h"
#include "imaging/tga.h"
#include "platform/bitmap.h"
#include "platform/textfile.h"
#include "support/folder_contents.h"
#include "support/scripted_ui.h"
#include "support/settings_record.h"

using namespace vortel;

// The reasons the readers give for a file that gives no sculpt, as the user reads them after the file's name.
inline const QString kNoGridSize =
    QStringLiteral("Neither its texture coordinates nor its number of vertices give a grid size.");
inline const QString kPointsMissing = QStringLiteral("Some grid points have no vertex; the file may be cut short.");
inline const QString kNoPicture = QStringLiteral("It holds no picture that can be read.");
inline const QString kNoSculptMapSize = QStringLiteral("Its picture's size is not that of a sculpt map.");

// Every setting a test changes (the object size and author text that files carry among them), put back after it.
struct SettingsKept {
    TSettingsRecord record;
    ~SettingsKept() { record.Restore(); }
};

// A temporary folder with helpers for the names in it.
class TempFolder {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Touch(const QString& name) const { SaveBytes(Path(name), "x"); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }
    std::map<QString, QByteArray> Contents() const { return FolderContents(dir_.path()); }

private:
    QTemporaryDir dir_;
};

// A picture of one colour.
inline Bitmap Filled(int width, int height, TAlphaColor colour) {
    Bitmap b(width, height);
    b.Clear(colour);
    return b;
}
