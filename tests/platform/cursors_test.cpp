/*
 * Checks the cursor module. FMXCursorCreate builds a table of kFMXCursorCount drawn 32 by 32
 * cursors with hot spots, and FMXCursorSet hands a chosen cursor to the pane registered with
 * FMXCursorForm by setting its "cursor" property, recording the hot spot in FMXCursorOffset and
 * the index. The pane, offset and index are shared global state, which PaneRecorder restores when
 * it ends. TBusyCursor guards set and remove the application's override cursor.
 */
#include <gtest/gtest.h>

#include <QEvent>
#include <QGuiApplication>

#include "platform/cursors.h"

using namespace vortel;

namespace {

struct Expected {
    const char* name;
    float x, y;
    bool white;  // white shape with a black outline; else a black shape
};

// Name, hot spot and main colour expected at each table index, in table order.
constexpr Expected kTable[kFMXCursorCount] = {
    {"ARROWW", 0, 0, true},   {"ARROWB", 0, 0, false},  {"ROTURN", 14, 14, false}, {"RONWSE", 16, 16, false},
    {"RONESW", 16, 16, false}, {"HANDO", 1, 4, true},   {"HANDC", 15, 1, true},    {"RONS", 16, 15, false},
    {"ROEW", 16, 15, false},  {"BTNWSE", 11, 11, false}, {"BTNESW", 11, 11, false}, {"BTNS", 11, 11, false},
    {"BTEW", 11, 11, false},  {"CRALL", 11, 11, true},  {"CRNWSE", 11, 11, true},  {"CRNESW", 11, 11, true},
    {"CRNS", 11, 11, true},   {"CREW", 11, 11, true},
};

// Registers a pane that records every cursor it is given; unregisters it and puts the hot spot back at the end of
// the test.
struct PaneRecorder : QObject {
    std::vector<QCursor> given;
    QPointF offset = FMXCursorOffset;
    // The offset member has already captured FMXCursorOffset when the constructor registers this
    // object as the pane.
    PaneRecorder() { FMXCursorForm(this); }
    ~PaneRecorder() override {
        FMXCursorForm(nullptr);
        FMXCursorOffset = offset;
    }
    // Each cursor arrives as a change of the dynamic "cursor" property, whose value is copied out
    // and kept.
    bool event(QEvent* e) override {
        if (e->type() == QEvent::DynamicPropertyChange &&
            static_cast<QDynamicPropertyChangeEvent*>(e)->propertyName() == "cursor")
            given.push_back(property("cursor").value<QCursor>());
        return QObject::event(e);
    }
};

}  // namespace

TEST(Cursors, TableHoldsEighteenDrawnPicturesWithTheirHotSpots) {
    FMXCursorCreate();
    const auto& table = FMXCursors();
    ASSERT_EQ(table.size(), size_t(kFMXCursorCount));
    for (int k = 0; k < kFMXCursorCount; ++k) {
        const TFMXCursorEntry& e = table[k];
        const Expected& want = kTable[k];
        SCOPED_TRACE(want.name);
        EXPECT_EQ(e.ResName, QString::fromLatin1(want.name));
        EXPECT_EQ(e.OffsetX, want.x);
        EXPECT_EQ(e.OffsetY, want.y);
        ASSERT_EQ(e.Picture.Width(), 32);
        ASSERT_EQ(e.Picture.Height(), 32);
        EXPECT_EQ(e.Cursor.hotSpot(), QPoint(int(want.x), int(want.y)));
        EXPECT_EQ(e.Cursor.pixmap().size(), QSize(32, 32));

        int white = 0, black = 0, clear = 0;
        for (int y = 0; y < 32; ++y)
            for (int x = 0; x < 32; ++x) {
                const TAlphaColor c = e.Picture.Pixel(x, y);
                const int a = c >> 24, r = (c >> 16) & 255, g = (c >> 8) & 255, b = c & 255;
                if (a == 0) ++clear;
                // Pixels with alpha under 200 count as neither white nor black; opaque ones count
                // as white above 200 and black below 60 in every channel.
                if (a < 200) continue;
                if (r > 200 && g > 200 && b > 200) ++white;
                if (r < 60 && g < 60 && b < 60) ++black;
            }
        EXPECT_EQ(e.Picture.Pixel(31, 31) >> 24, 0u) << "transparent outside the shape";
        // More than 400 of the 1024 pixels must be fully transparent.
        EXPECT_GT(clear, 400);
        EXPECT_GT(white + black, 30);
        EXPECT_GT(white, 0);
        EXPECT_GT(black, 0);
        if (want.white)
            EXPECT_GT(white, black);
        else
            EXPECT_GT(black, white);
    }
    // Every picture is its own.
    for (int a = 0; a < kFMXCursorCount; ++a)
        for (int b = a + 1; b < kFMXCursorCount; ++b)
            EXPECT_NE(table[a].Picture.Image(), table[b].Picture.Image()) << kTable[a].name << " " << kTable[b].name;
}

TEST(Cursors, SetShowsTheCursorOnThePaneOnlyWhenTheIndexChanges) {
    FMXCursorForm(nullptr);
    FMXCursorOffset = QPointF(0, 0);
    FMXCursorSet(6);  // no pane yet: nothing happens
    EXPECT_EQ(FMXCursorOffset, QPointF(0, 0));
    // Index -1 means no cursor has been shown.
    EXPECT_EQ(FMXCursorIndex(), -1);

    PaneRecorder pane;
    FMXCursorSet(6);
    ASSERT_EQ(pane.given.size(), 1u);
    EXPECT_EQ(pane.given[0].hotSpot(), QPoint(15, 1));
    EXPECT_EQ(FMXCursorOffset, QPointF(15, 1));
    EXPECT_EQ(FMXCursorIndex(), 6);

    FMXCursorSet(6);  // already shown
    EXPECT_EQ(pane.given.size(), 1u);

    // Indices outside 0..17 are ignored: no cursor is given and the index and offset are kept.
    for (int outside : {-1, 18, 1000}) FMXCursorSet(outside);
    EXPECT_EQ(pane.given.size(), 1u);
    EXPECT_EQ(FMXCursorIndex(), 6);
    EXPECT_EQ(FMXCursorOffset, QPointF(15, 1));

    FMXCursorSet(0);
    ASSERT_EQ(pane.given.size(), 2u);
    EXPECT_EQ(pane.given[1].hotSpot(), QPoint(0, 0));
    EXPECT_EQ(FMXCursorOffset, QPointF(0, 0));
    // The system cursor is never hidden behind the pane's back.
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

TEST(Cursors, ANewPaneGetsTheFirstCursorItIsGiven) {
    PaneRecorder first;
    FMXCursorSet(3);
    PaneRecorder second;  // the pane was made afresh
    // Cursor 3 is already the index, yet the new pane is given it: the skip for an unchanged index
    // holds only while the pane stays the same.
    FMXCursorSet(3);
    EXPECT_EQ(second.given.size(), 1u);
}

// The busy cursor is the program's cursor while a guard lives; nested guards keep it until the outer one ends, and an
// exception takes it away like a normal end.
TEST(BusyCursor, ShowsWhileAGuardLivesAndGoesAfterAnException) {
    const auto busy = [] {
        const QCursor* cursor = QGuiApplication::overrideCursor();
        return cursor != nullptr && cursor->shape() == Qt::WaitCursor;
    };
    {
        TBusyCursor outer;
        EXPECT_TRUE(busy());
        { TBusyCursor inner; }
        // Ending the inner guard leaves the busy cursor in place.
        EXPECT_TRUE(busy());
    }
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    try {
        TBusyCursor guard;
        throw 1;
    } catch (int) {
        // Leaving the try block by the throw destroys the guard before the handler runs.
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}
