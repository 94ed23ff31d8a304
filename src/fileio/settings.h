#pragma once

// Keeping the settings in "Setup.ini" in the per-user settings folder. The settings themselves are plain globals
// (engine/settings_values.h, included here).

#include <variant>
#include <vector>

#include <QString>

#include "engine/settings_values.h"

namespace vortel {

// The user's configuration folder (the XDG one, normally ~/.config), without a trailing '/'; empty when unknown.
QString GetApplicationDirectry();
// The program's settings folder: GetApplicationDirectry() + "/TESKA PROJECT/" + the program file's name without
// its extension + "/". Nothing is created on disk.
QString GetApplicationPath();
// Tests use a folder of their own: a non-empty folder replaces GetApplicationPath(); an empty one ends that.
void SetApplicationPathOverride(const QString& folder);

// Read every setting from "Setup.ini" (a missing key or a value that does not convert keeps the current value),
// then correct the values that are out of range and run GridRadSet. Never throws: returns an empty text, or the
// message to show when the file exists but could not be read (the settings then keep their defaults).
QString LoadReg();
// Write every setting into "Setup.ini", "Maximized Window" from the argument (also kept in MaximizedWindow). Keys the
// file holds keep their place and keys this program does not know stay. Never throws: returns an empty text, or the
// message to show when the folder or the file could not be written (an earlier file then stays intact).
QString SaveReg(bool maximised);

// Every setting at one moment: those "Setup.ini" keeps and those it does not (the object size with its derived
// values, the snap angle, the symmetry choice, the author text). Restore puts each of them back as it was.
class TSettingsRecord {
public:
    TSettingsRecord();  // takes the values of now
    void Restore() const;

private:
    std::vector<std::variant<int32_t, bool, double, TAlphaColor, QString>> kept_;
    TDbl3D objectSize_, objectSizeRatio_, objectSizeAspect_;
    double objectAspectMax_, gridRadAngle_;
    int32_t symmetryMode_;
    QString authorName_;
};

}  // namespace vortel
