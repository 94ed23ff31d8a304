#include "platform/qt_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include <QGuiApplication>
#include <QPolygonF>
#include <QTextOption>

namespace {

QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(QRgb(c)); }

QRectF ToQRectF(const TRectF& r) { return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)); }

QPolygonF ToQPolygonF(const std::vector<TPointF>& points) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPointF& p : points) polygon.append(QPointF(p.x, p.y));
    return polygon;
}

Qt::Alignment ToQtAlignment(TTextAlign a, bool horizontal) {
    switch (a) {
    case TTextAlign::Leading: return horizontal ? Qt::AlignLeading : Qt::AlignTop;
    case TTextAlign::Trailing: return horizontal ? Qt::AlignTrailing : Qt::AlignBottom;
    case TTextAlign::Center: break;
    }
    return horizontal ? Qt::AlignHCenter : Qt::AlignVCenter;
}

}  // namespace

QtCanvas::QtCanvas(Bitmap& target) : width_(target.Width()), height_(target.Height()) {
    pen_.setCapStyle(Qt::FlatCap);
    pen_.setJoinStyle(Qt::MiterJoin);
    pen_.setColor(ToQColor(0xFF000000u));
    pen_.setWidthF(1);
    if (target.IsEmpty()) return;
    bits_ = target.Bits();
    pitch_ = std::size_t(target.Pitch());
    painter_.begin(&target.Image());
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

QtCanvas::~QtCanvas() { End(); }

void QtCanvas::End() {
    if (painter_.isActive()) painter_.end();
}

void QtCanvas::SetStrokeColor(TAlphaColor color) {
    pen_.setColor(ToQColor(color));
    penDirty_ = true;
}

void QtCanvas::SetStrokeThickness(float thickness) {
    pen_.setWidthF(thickness);
    penDirty_ = true;
}

void QtCanvas::SetStrokeDash(TStrokeDash dash) {
    switch (dash) {
    case TStrokeDash::Solid: pen_.setStyle(Qt::SolidLine); break;
    case TStrokeDash::Dash: pen_.setDashPattern({3, 1}); break;
    case TStrokeDash::Dot: pen_.setDashPattern({1, 1}); break;
    case TStrokeDash::DashDot: pen_.setDashPattern({3, 1, 1, 1}); break;
    case TStrokeDash::DashDotDot: pen_.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    }
    penDirty_ = true;
}

void QtCanvas::SetFontSize(float pixels) {
    if (pixels == fontSize_ && !fontDirty_) return;
    fontSize_ = pixels;
    fontDirty_ = true;
}

void QtCanvas::SetClip(const TRectF& rect) {
    clipped_ = true;
    clip_ = rect;
    if (painter_.isActive()) painter_.setClipRect(ToQRectF(rect));
}

void QtCanvas::ClearClip() {
    clipped_ = false;
    if (painter_.isActive()) painter_.setClipping(false);
}

void QtCanvas::SetOpacity(float opacity) {
    if (opacity == opacity_) return;
    opacity_ = opacity;
    painter_.setOpacity(opacity);
}

bool QtCanvas::BeginStroke(float opacity) {
    if (!painter_.isActive()) return false;
    if (mode_ != Mode::Stroke || penDirty_) {
        painter_.setPen(pen_);
        if (mode_ == Mode::Fill) painter_.setBrush(Qt::NoBrush);
        mode_ = Mode::Stroke;
        penDirty_ = false;
    }
    SetOpacity(opacity);
    return true;
}

bool QtCanvas::BeginFill(float opacity) {
    if (!painter_.isActive() || fillKind_ == TBrushKind::None) return false;
    if (mode_ != Mode::Fill || brushColor_ != fillColor_) {
        if (mode_ != Mode::Fill) painter_.setPen(Qt::NoPen);
        painter_.setBrush(ToQColor(fillColor_));
        brushColor_ = fillColor_;
        mode_ = Mode::Fill;
        penDirty_ = true;
    }
    SetOpacity(opacity);
    return true;
}

void QtCanvas::Clear(TAlphaColor color) {
    if (!painter_.isActive()) return;
    // Written straight into the pixels: the painter would premultiply and lose a colour whose alpha
    // is below 255. Only the clip rectangle's pixels (those whose centres lie inside) change.
    QRect area(0, 0, width_, height_);
    if (clipped_)
        area &= QRect(QPoint(int(std::ceil(clip_.Left - 0.5f)), int(std::ceil(clip_.Top - 0.5f))),
                      QPoint(int(std::ceil(clip_.Right - 0.5f)) - 1, int(std::ceil(clip_.Bottom - 0.5f)) - 1));
    if (area.isEmpty()) return;
    const uint8_t px[4] = {uint8_t(color >> 16), uint8_t(color >> 8), uint8_t(color), uint8_t(color >> 24)};
    uint32_t word;
    std::memcpy(&word, px, 4);
    for (int y = area.top(); y <= area.bottom(); ++y) {
        auto* row = reinterpret_cast<uint32_t*>(bits_ + std::size_t(y) * pitch_) + area.left();
        std::fill(row, row + area.width(), word);
    }
}

void QtCanvas::DrawLine(TPointF from, TPointF to, float opacity) {
    if (BeginStroke(opacity)) painter_.drawLine(QLineF(from.x, from.y, to.x, to.y));
}

void QtCanvas::DrawRect(const TRectF& rect, float opacity) {
    if (BeginStroke(opacity)) painter_.drawRect(ToQRectF(rect));
}

void QtCanvas::FillRect(const TRectF& rect, float opacity) {
    if (BeginFill(opacity)) painter_.drawRect(ToQRectF(rect));
}

void QtCanvas::DrawEllipse(const TRectF& rect, float opacity) {
    if (BeginStroke(opacity)) painter_.drawEllipse(ToQRectF(rect));
}

void QtCanvas::FillEllipse(const TRectF& rect, float opacity) {
    if (BeginFill(opacity)) painter_.drawEllipse(ToQRectF(rect));
}

void QtCanvas::DrawPolygon(const std::vector<TPointF>& points, float opacity) {
    if (points.size() >= 2 && BeginStroke(opacity)) painter_.drawPolygon(ToQPolygonF(points));
}

void QtCanvas::FillPolygon(const std::vector<TPointF>& points, float opacity) {
    if (points.size() >= 3 && BeginFill(opacity)) painter_.drawPolygon(ToQPolygonF(points));
}

void QtCanvas::FillText(const TRectF& rect, const std::string& text, bool wordWrap, float opacity, bool rightToLeft,
                        TTextAlign horizontal, TTextAlign vertical) {
    if (!painter_.isActive() || fillKind_ == TBrushKind::None || text.empty()) return;
    if (fontDirty_) {
        QFont font = QGuiApplication::font();
        // Sized in pixels: points are converted with the picture's own resolution.
        font.setPointSizeF(double(fontSize_) * 72.0 / painter_.device()->logicalDpiY());
        painter_.setFont(font);
        fontDirty_ = false;
    }
    // Qt draws text with the pen; the canvas draws it in the fill colour.
    if (mode_ != Mode::Text || textColor_ != fillColor_) {
        painter_.setPen(ToQColor(fillColor_));
        if (mode_ == Mode::Fill) painter_.setBrush(Qt::NoBrush);
        textColor_ = fillColor_;
        mode_ = Mode::Text;
        penDirty_ = true;
    }
    SetOpacity(opacity);
    QTextOption option(ToQtAlignment(horizontal, true) | ToQtAlignment(vertical, false));
    option.setWrapMode(wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    painter_.drawText(ToQRectF(rect), QString::fromStdString(text), option);
}

void QtCanvas::DrawBitmap(const Bitmap& picture, const TRectF& source, const TRectF& destination, float opacity,
                          bool highSpeed) {
    if (!painter_.isActive() || picture.IsEmpty()) return;
    SetOpacity(opacity);
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
    painter_.drawImage(ToQRectF(destination), picture.Image(), ToQRectF(source));
}
