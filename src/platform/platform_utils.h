#pragma once

// Small wrappers through which the program meets the platform: colour values, the Command-key convention, key state,
// the program's version, opening a link and the mouse position. UI thread only.

#include <cstdint>
#include <functional>

#include <QList>
#include <QPointF>
#include <QString>
#include <Qt>

#include "platform/bitmap.h"

class QAction;

namespace vortel {

// The opaque colour $FF000000 | R << 16 | G << 8 | B.
TAlphaColor FMXRGB(uint8_t R, uint8_t G, uint8_t B);

// True when the Command modifier is held. Qt's ControlModifier is that key: Ctrl here, Command on a Mac (where the
// Control key arrives as MetaModifier and does not count).
bool FMXssCtrl(Qt::KeyboardModifiers shift);

// Key state. An application event filter follows the logical keys (Qt::Key) as they go down and up, ignores
// auto-repeat and forgets every key when the application or one of its windows loses the focus, so a key released
// elsewhere never stays down. FMXKeyStateInstall puts the filter on the application (once; later calls do nothing);
// the shell calls it at start-up, FMXGetKeyState installs it too when needed.
void FMXKeyStateInstall();
// True when the key is down now, as far as the filter has seen.
bool FMXGetKeyState(int key);
inline constexpr int kFMXKeySpace = Qt::Key_Space;

// Shortcut carry-over, run once on the main window's actions. The actions declare their shortcuts with Ctrl, which
// Qt already maps to the Command key on a Mac, so every shortcut is kept as declared, except that the exit action
// (the one whose menu role is QAction::QuitRole) gets Ctrl+Q: its declared Ctrl+X would quit on a cut.
void FMXActionShortCut(const QList<QAction*>& actions);

// The program's version (the build's version number) with one trailing "." removed; empty when there is none.
QString AppVersion();
// The rule AppVersion applies to a raw version text: one trailing "." removed.
QString AppVersionText(const QString& raw);

// Opens a link with the system: a web link (http or https), or a file link to a document on this machine (an existing
// file that is not a program). Anything else, or an invalid link, is ignored. Shows nothing; returns whether the
// system took the link (false also where no program opens it). The system's opener may tell only later that it
// could not show the document (xdg-open finding no program for its kind ends with a status other than 0; the
// platform reports success as soon as it has started): `failed` is then called, on this thread, once the opener has
// ended. The openers still running are children of the application object named kUrlOpenerName.
bool AppURLShow(const QString& url, std::function<void()> failed = {});
inline constexpr const char* kUrlOpenerName = "vortel-url-opener";

// The mouse position in screen coordinates.
QPointF GetMousePos();

}  // namespace vortel
