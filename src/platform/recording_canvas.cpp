/*
 * Records drawing calls instead of drawing them. Each call appends one Call entry to calls_. Every
 * entry starts as a copy of the current settings in state_, so the stroke, fill, font and clip in
 * force at that moment stay with it. The call's own kind, opacity and arguments are then written
 * over that copy. Count scans the finished list afterwards.
 */
#include "platform/recording_canvas.h"

#include <algorithm>

namespace vortel {

std::size_t RecordingCanvas::Count(Kind kind) const {
    return Count([kind](const Call& c) { return c.kind == kind; });
}

std::size_t RecordingCanvas::Count(const std::function<bool(const Call&)>& match) const {
    return std::size_t(std::count_if(calls_.begin(), calls_.end(), match));
}

// The entry is built from state_ before kind and opacity are set. The returned reference holds
// only until the next Add, because emplace_back may reallocate calls_.
RecordingCanvas::Call& RecordingCanvas::Add(Kind kind, float opacity) {
    Call& c = calls_.emplace_back(state_);
    c.kind = kind;
    c.opacity = opacity;
    return c;
}

// Opacity is always 1 here, and the colour goes into fillColor. This overwrites, for this entry
// only, the fill colour copied from state_.
void RecordingCanvas::Clear(TAlphaColor color) { Add(Kind::Clear, 1).fillColor = color; }

void RecordingCanvas::DrawLine(TPointF from, TPointF to, float opacity) {
    Add(Kind::Line, opacity).points = {from, to};
}

void RecordingCanvas::DrawPolygon(const std::vector<TPointF>& points, float opacity) {
    Add(Kind::Polygon, opacity).points = points;
}

void RecordingCanvas::FillPolygon(const std::vector<TPointF>& points, float opacity) {
    Add(Kind::FillPolygon, opacity).points = points;
}

void RecordingCanvas::FillText(const TRectF& rect, const std::string& text, bool wordWrap, float opacity,
                               bool rightToLeft, TTextAlign horizontal, TTextAlign vertical) {
    Call& c = Add(Kind::Text, opacity);
    c.rect = rect;
    c.text = text;
    c.wordWrap = wordWrap;
    c.rightToLeft = rightToLeft;
    c.horizontal = horizontal;
    c.vertical = vertical;
}

// Only the rectangles and the speed flag are kept; the picture itself is not referenced or copied.
void RecordingCanvas::DrawBitmap(const Bitmap&, const TRectF& source, const TRectF& destination, float opacity,
                                 bool highSpeed) {
    Call& c = Add(Kind::Bitmap, opacity);
    c.source = source;
    c.rect = destination;
    c.highSpeed = highSpeed;
}

}  // namespace vortel
