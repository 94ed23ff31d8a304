#pragma once

// The editing pane's 18 mouse cursors: 32 x 32 pictures drawn by the program, shown as native cursors of the pane with
// their hot spots. The system cursor is never hidden: the platform shows the pane's cursor while the mouse is over the
// pane and its own elsewhere. UI thread only; needs a QGuiApplication.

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

}  // namespace vortel
