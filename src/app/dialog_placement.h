#pragma once

// Where the program's dialogs appear: centred on the main window.

class QWidget;

namespace vortel {

// Gives the dialog its natural size and centres it on the main window: left := Trunc(main left + (main width -
// dialog width) / 2), top likewise with the heights. Without a main window it stays where it is.
void CentreOnMainWindow(QWidget& dialog);
// The same centring on another window; without one the dialog stays where it is.
void CentreOn(QWidget& dialog, const QWidget* owner);

}  // namespace vortel
