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

// The variables "Setup.ini" keeps, in the order of writing.
using TSettingVariable = std::variant<int32_t*, bool*, double*, TAlphaColor*, QString*>;
std::vector<TSettingVariable> SettingVariables();

}  // namespace vortel
