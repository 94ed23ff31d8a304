#pragma once

// Shared pieces of the file tests: scripted answers for the user (support/scripted_ui.h), a folder of their own,
// small pictures.

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "engine/settings_values.h"
#include "imaging/tga.h"
#include "platform/bitmap.h"
#include "platform/textfile.h"
#include "support/scripted_ui.h"

using namespace vortel;

// The object size and author text that files carry, put back (with the size's derived values) after a test.
class ObjectSettingsKept {
public:
    ObjectSettingsKept() = default;
    ObjectSettingsKept(const ObjectSettingsKept&) = delete;
    ObjectSettingsKept& operator=(const ObjectSettingsKept&) = delete;
    ~ObjectSettingsKept() {
        ObjectSize = size_;
        BEXYZSet();
        AuthorName = author_;
    }

private:
    TDbl3D size_ = ObjectSize;
    QString author_ = AuthorName;
};

// A temporary folder with helpers for the names in it.
class TempFolder {
public:
    QString Path(const QString& name) const { return dir_.filePath(name); }
    void Touch(const QString& name) const { SaveBytes(Path(name), "x"); }
    QStringList Files() const { return QDir(dir_.path()).entryList(QDir::Files, QDir::Name); }

private:
    QTemporaryDir dir_;
};

// A picture of one colour.
inline Bitmap Filled(int width, int height, TAlphaColor colour) {
    Bitmap b(width, height);
    b.Clear(colour);
    return b;
}
