#pragma once

// The editing pane's 18 mouse cursors: 32 x 32 pictures drawn by the program, shown as native cursors of the pane with
// their hot spots. The system cursor is never hidden: the platform shows the pane's cursor while the mouse is over the
// pane and its own elsewhere. Besides them, the busy cursor over the whole program while a file is read or written.
// UI thread only; needs a QGuiApplication.

#include <functional>
#include <vector>

#include <QCursor>
#include <QPointF>
#include <QString>

class QObject;

#include "platform/bitmap.h"

namespace vortel {

inline constexpr int kFMXCursorCount = 18;
inline constexpr int kFMXCursorSide = 32;

struct TFMXCursorEntry {
    QString ResName;       // the cursor's name, "ARROWW" ... "CREW"
    float OffsetX = 0.0f;  // hot spot in pixels from the picture's top-left corner
    float OffsetY = 0.0f;
    Bitmap Picture;        // 32 x 32, transparent outside the shape
    QCursor Cursor;        // the native cursor built from Picture and the hot spot
};

// The hot spot of the cursor shown last; (0, 0) at start.
extern QPointF FMXCursorOffset;

// Draws the 18 pictures and builds their cursors, once (later calls do nothing).
void FMXCursorCreate();
// Frees the pictures and cursors (before the application object goes); forgets the pane's cursor index too.
void FMXCursorFree();
// The table, in index order; empty before FMXCursorCreate.
const std::vector<TFMXCursorEntry>& FMXCursors();

// Registers the pane that shows the cursors (nullptr unregisters it): any object with a "cursor" property, as every
// widget has. It is watched, so a pane that goes is forgotten. Nothing is applied until the next FMXCursorSet.
void FMXCursorForm(QObject* pane);
// Shows cursor Index on the pane (its "cursor" property) and makes its hot spot FMXCursorOffset. Builds the table
// when needed. Does nothing for an index outside 0..17, without a pane, or when that cursor is already shown.
void FMXCursorSet(int Index);
// The index shown on the registered pane; -1 when none.
int FMXCursorIndex();

// The busy cursor over every window of the program while a guard lives, for reading or writing a file that keeps
// the user waiting; guards nest. Nothing may wait for the user under a guard (a box would show the busy cursor while
// it waits for an answer): end the guard's scope before asking or telling anything. An exception ends it too, before
// the boundary shows its message. Does nothing without a QGuiApplication.
class TBusyCursor {
public:
    TBusyCursor();
    ~TBusyCursor();
    TBusyCursor(const TBusyCursor&) = delete;
    TBusyCursor& operator=(const TBusyCursor&) = delete;

private:
    bool shown_ = false;
};

// Called with true when a guard shows the busy cursor and with false when it ends (nullptr: nothing is called), so
// that tests see what happens while the cursor is busy.
void FMXBusyCursorWatch(std::function<void(bool)> watch);

}  // namespace vortel
