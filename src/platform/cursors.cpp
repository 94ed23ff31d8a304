/*
 * Draws the editing pane's cursors at run time with QPainter and keeps them in one process-wide
 * table, with a wait-cursor guard beside them. FMXCursorCreate builds an entry for each row of
 * kRows: Draw paints the row's look into a square picture, which becomes a QCursor whose hot spot
 * is the row's offset. It does nothing without a GUI application or when the table already exists,
 * and it registers FMXCursorFree to run when the application object goes. FMXCursorForm names the
 * pane that receives cursors; FMXCursorSet builds the table when needed, sets the pane's "cursor"
 * property and records the index shown and its hot spot in FMXCursorOffset. TBusyCursor shows the
 * wait cursor for its lifetime and reports start and end to the watch given to FMXBusyCursorWatch.
 */
#include "platform/cursors.h"

#include <cmath>
#include <utility>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QPointer>
#include <QTransform>

namespace vortel {

// Hot spot of the cursor FMXCursorSet last applied, (0, 0) until then; FMXCursorFree and
// FMXCursorForm leave it as it is.
QPointF FMXCursorOffset(0.0, 0.0);

namespace {

enum class Look {
    ArrowWhite, ArrowBlack, Rotate, BarredDiagonal, BarredDiagonalUp, HandOpen, HandClosed, Vertical2, Horizontal2,
    BlackDiagonal, BlackDiagonalUp, BlackVertical, BlackHorizontal, WhiteFourWay, WhiteDiagonal, WhiteDiagonalUp,
    WhiteVertical, WhiteHorizontal,
};

// One table row: the entry's resource name, its hot spot in pixels (cut to whole pixels for
// QCursor) and the drawing Draw makes for it.
struct CursorRow {
    const char* name;
    float x, y;
    Look look;
};

// Index order is what the editing pane asks for.
constexpr CursorRow kRows[kFMXCursorCount] = {
    {"ARROWW", 0, 0, Look::ArrowWhite},         {"ARROWB", 0, 0, Look::ArrowBlack},
    {"ROTURN", 14, 14, Look::Rotate},           {"RONWSE", 16, 16, Look::BarredDiagonal},
    {"RONESW", 16, 16, Look::BarredDiagonalUp}, {"HANDO", 1, 4, Look::HandOpen},
    {"HANDC", 15, 1, Look::HandClosed},         {"RONS", 16, 15, Look::Vertical2},
    {"ROEW", 16, 15, Look::Horizontal2},        {"BTNWSE", 11, 11, Look::BlackDiagonal},
    {"BTNESW", 11, 11, Look::BlackDiagonalUp},  {"BTNS", 11, 11, Look::BlackVertical},
    {"BTEW", 11, 11, Look::BlackHorizontal},    {"CRALL", 11, 11, Look::WhiteFourWay},
    {"CRNWSE", 11, 11, Look::WhiteDiagonal},    {"CRNESW", 11, 11, Look::WhiteDiagonalUp},
    {"CRNS", 11, 11, Look::WhiteVertical},      {"CREW", 11, 11, Look::WhiteHorizontal},
};

const QColor kBlack(0, 0, 0);
const QColor kWhite(255, 255, 255);

// Fills a shape and draws a one-pixel outline round it.
void Outlined(QPainter& p, const QPainterPath& path, const QColor& fill, const QColor& outline) {
    // A square cap and mitre join keep the outline's corners sharp; the 1-pixel pen is centred on
    // the path's edge, so half of it lies outside the fill.
    p.setPen(QPen(outline, 1.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(fill);
    p.drawPath(path);
}

// A horizontal double arrow centred on the origin: half-length, shaft half-width, head length, head half-width.
QPainterPath DoubleArrow(double len, double shaft, double head, double headWidth) {
    // `in` is where a head meets the shaft: DoubleArrow(10, 2, 5, 5) has tips at x = ±10, heads
    // from x = ±5, a shaft 4 pixels thick and heads 10 pixels across.
    const double in = len - head;
    QPainterPath path;
    path.addPolygon(QPolygonF({{-len, 0}, {-in, -headWidth}, {-in, -shaft}, {in, -shaft}, {in, -headWidth},
                               {len, 0}, {in, headWidth}, {in, shaft}, {-in, shaft}, {-in, headWidth}}));
    path.closeSubpath();
    return path;
}

// Four arrows from the origin as one outline: arm length, shaft half-width, head length, head half-width.
QPainterPath FourWayArrow(double len, double shaft, double head, double headWidth) {
    const double in = len - head;
    // From the tip of the right arm round to the start of the lower arm's head; four turns close the outline.
    const QPolygonF quarter(
        {{len, 0}, {in, headWidth}, {in, shaft}, {shaft, shaft}, {shaft, in}, {headWidth, in}});
    QPolygonF outline;
    // In screen coordinates (y down) a 90-degree turn maps (x, y) to (-y, x), so the right tip
    // (len, 0) lands on the lower tip (0, len); each quarter thus begins where the last one ended,
    // and the four join into one outline.
    for (int turn = 0; turn < 4; ++turn) outline << QTransform().rotate(90.0 * turn).map(quarter);
    QPainterPath path;
    path.addPolygon(outline);
    path.closeSubpath();
    return path;
}

// Turns a shape drawn about the origin by `degrees` (clockwise on screen) and moves it to (x, y).
QPainterPath Placed(const QPainterPath& path, double degrees, double x, double y) {
    // The shape is turned about its own origin first, then moved, so its origin lands on (x, y).
    QTransform t;
    t.translate(x, y);
    t.rotate(degrees);
    return t.map(path);
}

QPainterPath RoundedRect(double x, double y, double w, double h, double radius) {
    QPainterPath path;
    path.addRoundedRect(QRectF(x, y, w, h), radius, radius);
    return path;
}

QPainterPath Polygon(std::initializer_list<QPointF> points) {
    QPainterPath path;
    path.addPolygon(QPolygonF(points));
    path.closeSubpath();
    return path;
}

// The tip lies at (0, 0), the hot spot given to both arrow rows.
QPainterPath Arrow() { return Polygon({{0, 0}, {0, 16}, {4, 12}, {7, 19}, {9, 18}, {6, 11}, {11, 11}}); }

// A black double arrow along the diagonal through (16, 16), with a bar across the shaft near each head.
QPainterPath BarredDiagonal(double degrees) {
    QPainterPath path = DoubleArrow(14, 2, 5, 5);
    for (double at : {-6.0, 4.0}) {
        QPainterPath bar;
        bar.addRect(QRectF(at, -5, 2, 10));
        // United into a single outline, so that Outlined strokes only the outer edge and not the
        // lines where the bars (x -6..-4 and 4..6, 10 high) cross the shaft.
        path = path.united(bar);
    }
    return Placed(path, degrees, 16, 16);
}

// Paints the band and the centre square straight onto `p` and returns only the head, which the
// caller fills and outlines; the pen left behind does not matter, since Outlined sets its own.
QPainterPath RotateArrow(QPainter& p) {
    // The turning band: a wide white stroke under a black one, clockwise from the upper left round to the left.
    const QPointF c(14, 14);
    const double r = 9.0, start = 110.0, sweep = -280.0;
    QPainterPath arc;
    arc.arcMoveTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start);
    arc.arcTo(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r), start, sweep);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kWhite, 5.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    p.setPen(QPen(kBlack, 3.0, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(arc);
    // The small hollow square at the centre.
    p.setPen(QPen(kWhite, 3.0));
    p.drawRect(QRectF(12, 12, 4, 4));
    p.setPen(QPen(kBlack, 1.0));
    p.drawRect(QRectF(12, 12, 4, 4));
    // The head at the end of the band, pointing on clockwise.
    const double end = (start + sweep) * M_PI / 180.0;
    const QPointF e(c.x() + r * std::cos(end), c.y() - r * std::sin(end));
    const QPointF d(std::sin(end), std::cos(end));  // clockwise tangent on screen
    const QPointF n(-d.y(), d.x());
    return Polygon({e + 4.5 * d, e - 1.0 * d + 4.5 * n, e - 1.0 * d - 4.5 * n});
}

QPainterPath OpenHand() {
    QPainterPath path = RoundedRect(8, 14, 16, 14, 4);
    // The upper ends of the four fingers, each 3.5 wide and 4 apart from x = 8.5; the thumb is a
    // rounded bar turned -40 degrees about its top and set at (10, 21).
    const double tops[4] = {5, 3, 4, 7};
    for (int k = 0; k < 4; ++k) path = path.united(RoundedRect(8.5 + 4 * k, tops[k], 3.5, 14, 1.75));
    return path.united(Placed(RoundedRect(-2, -12, 4, 13, 2), -40, 10, 21));
}

QPainterPath ClosedHand() {
    QPainterPath path = RoundedRect(7, 8, 18, 16, 5);
    for (int k = 0; k < 4; ++k) path = path.united(RoundedRect(8 + 4 * k, 3, 4, 8, 2));
    return path.united(RoundedRect(4, 12, 6, 5, 2));
}

QImage Draw(Look look) {
    // Premultiplied ARGB is the format QPainter works in here; SetImage converts the result to the
    // picture format afterwards.
    QImage image(kFMXCursorSide, kFMXCursorSide, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.translate(0.5, 0.5);  // integer coordinates fall on pixel centres
    // Both are centred on the origin and placed at (11, 11), the hot spot of the rows that use
    // them.
    const QPainterPath straight = DoubleArrow(10, 2, 5, 5);
    const QPainterPath slanted = DoubleArrow(11, 2, 5, 5);
    switch (look) {
    case Look::ArrowWhite:
        Outlined(p, Arrow(), kWhite, kBlack);
        break;
    case Look::ArrowBlack:
        // A 3-pixel white stroke reaches 1.5 pixels past the path, and the black outline drawn on
        // it reaches 0.5, which leaves the black arrow a white border 1 pixel wide.
        p.setPen(QPen(kWhite, 3.0, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p.drawPath(Arrow());
        Outlined(p, Arrow(), kBlack, kBlack);
        break;
    case Look::Rotate:
        Outlined(p, RotateArrow(p), kBlack, kWhite);
        break;
    case Look::BarredDiagonal:
        Outlined(p, BarredDiagonal(45), kBlack, kWhite);
        break;
    case Look::BarredDiagonalUp:
        Outlined(p, BarredDiagonal(-45), kBlack, kWhite);
        break;
    case Look::HandOpen:
        Outlined(p, OpenHand(), kWhite, kBlack);
        break;
    case Look::HandClosed:
        Outlined(p, ClosedHand(), kWhite, kBlack);
        p.setPen(QPen(kBlack, 1.0));
        // The lines that part the fingers of the closed hand.
        for (int x : {12, 16, 20}) p.drawLine(QPointF(x, 6), QPointF(x, 11));
        break;
    case Look::Vertical2: {
        QPainterPath path = Polygon({{16, 2}, {23, 9}, {9, 9}}).united(Polygon({{9, 21}, {23, 21}, {16, 28}}));
        path.addRect(QRectF(9, 11, 14, 3));
        path.addRect(QRectF(9, 16, 14, 3));
        Outlined(p, path, kBlack, kWhite);
        break;
    }
    case Look::Horizontal2: {
        QPainterPath bars;
        bars.addRect(QRectF(11, 8, 3, 15));
        bars.addRect(QRectF(18, 8, 3, 15));
        bars.addRect(QRectF(14, 14, 4, 2));
        QPainterPath path = Polygon({{2, 15}, {9, 8}, {9, 22}}).united(Polygon({{30, 15}, {23, 8}, {23, 22}}));
        // simplified() merges the two bars and the piece that joins them into one outline before
        // the heads are added.
        Outlined(p, path.united(bars.simplified()), kBlack, kWhite);
        break;
    }
    case Look::BlackDiagonal:
        Outlined(p, Placed(slanted, 45, 11, 11), kBlack, kWhite);
        break;
    case Look::BlackDiagonalUp:
        Outlined(p, Placed(slanted, -45, 11, 11), kBlack, kWhite);
        break;
    case Look::BlackVertical:
        Outlined(p, Placed(straight, 90, 11, 11), kBlack, kWhite);
        break;
    case Look::BlackHorizontal:
        Outlined(p, Placed(straight, 0, 11, 11), kBlack, kWhite);
        break;
    case Look::WhiteFourWay:
        Outlined(p, Placed(FourWayArrow(11, 2, 4, 5), 0, 11, 11), kWhite, kBlack);
        break;
    case Look::WhiteDiagonal:
        Outlined(p, Placed(slanted, 45, 11, 11), kWhite, kBlack);
        break;
    case Look::WhiteDiagonalUp:
        Outlined(p, Placed(slanted, -45, 11, 11), kWhite, kBlack);
        break;
    case Look::WhiteVertical:
        Outlined(p, Placed(straight, 90, 11, 11), kWhite, kBlack);
        break;
    case Look::WhiteHorizontal:
        Outlined(p, Placed(straight, 0, 11, 11), kWhite, kBlack);
        break;
    }
    p.end();
    return image;
}

// `table` stays empty until FMXCursorCreate succeeds. `pane` is a QPointer, so a deleted pane
// reads as null and FMXCursorSet does nothing. `shown` is -1 while no cursor is applied.
struct CursorState {
    std::vector<TFMXCursorEntry> table;
    QPointer<QObject> pane;
    int shown = -1;
};

CursorState& State() {
    static CursorState state;
    return state;
}

}  // namespace

void FMXCursorCreate() {
    CursorState& s = State();
    // Without a QGuiApplication no pixmap or cursor can be made, so the table stays empty and
    // FMXCursorSet returns without effect.
    if (!s.table.empty() || qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    std::vector<TFMXCursorEntry> table(kFMXCursorCount);
    for (int k = 0; k < kFMXCursorCount; ++k) {
        TFMXCursorEntry& e = table[k];
        e.ResName = QString::fromLatin1(kRows[k].name);
        e.OffsetX = kRows[k].x;
        e.OffsetY = kRows[k].y;
        e.Picture.SetImage(Draw(kRows[k].look));
        e.Cursor = QCursor(QPixmap::fromImage(e.Picture.Image()), int(kRows[k].x), int(kRows[k].y));
    }
    // The table is stored only once every entry has been built.
    s.table = std::move(table);
    // Pixmaps must go before the application object does.
    qAddPostRoutine(FMXCursorFree);
}

void FMXCursorFree() {
    CursorState& s = State();
    // The pane is kept; with `shown` reset, the next FMXCursorSet builds the table again and
    // applies its cursor even for the same index.
    s.table.clear();
    s.shown = -1;
}

const std::vector<TFMXCursorEntry>& FMXCursors() { return State().table; }

void FMXCursorForm(QObject* pane) {
    CursorState& s = State();
    // `shown` is reset so that the new pane gets the next cursor, even one with the index the old
    // pane had.
    s.pane = pane;
    s.shown = -1;
}

void FMXCursorSet(int Index) {
    CursorState& s = State();
    // Checked before anything is built, so an index out of range or a missing pane never builds
    // the table, and the cursor already shown is not set again.
    if (Index < 0 || Index >= kFMXCursorCount || s.pane.isNull() || Index == s.shown) return;
    FMXCursorCreate();
    if (s.table.empty()) return;
    const TFMXCursorEntry& e = s.table[Index];
    s.pane->setProperty("cursor", QVariant::fromValue(e.Cursor));
    s.shown = Index;
    FMXCursorOffset = QPointF(e.OffsetX, e.OffsetY);
}

// -1 both when no cursor is shown and when the pane has been deleted, whatever `shown` still
// holds.
int FMXCursorIndex() { return State().pane.isNull() ? -1 : State().shown; }

namespace {

// One watch for the whole process; it is empty until FMXBusyCursorWatch sets one.
std::function<void(bool)>& BusyWatch() {
    static std::function<void(bool)> watch;
    return watch;
}

}  // namespace

// Qt keeps a stack of override cursors: each guard pushes one and its destructor pops it. shown_
// records the push, so a guard made without a GUI application pops nothing.
TBusyCursor::TBusyCursor() {
    if (qobject_cast<QGuiApplication*>(QCoreApplication::instance()) == nullptr) return;
    QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
    shown_ = true;
    if (BusyWatch()) BusyWatch()(true);
}

TBusyCursor::~TBusyCursor() {
    if (!shown_) return;
    QGuiApplication::restoreOverrideCursor();
    // The watch called is the current one, so it may not be the watch that was told this guard
    // began.
    if (BusyWatch()) BusyWatch()(false);
}

// Replaces any earlier watch; an empty function turns reporting off.
void FMXBusyCursorWatch(std::function<void(bool)> watch) { BusyWatch() = std::move(watch); }

}  // namespace vortel
