/*
 * Declares a canvas whose setters only change state_, which is a Call used as the current
 * settings; each drawing method appends a Call through Add. Width and Height report the size given
 * at construction, with no pixels behind it. Tests read Calls() in call order, or count entries by
 * kind or by a predicate.
 */
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

#include "platform/canvas.h"

namespace vortel {

// A canvas that draws nothing and keeps a list of the calls it got, with the stroke and fill
// settings in force at each, so tests can check what a routine drew without comparing pixels.
class RecordingCanvas final : public Canvas {
public:
    enum class Kind { Clear, Line, Rect, FillRect, Ellipse, FillEllipse, Polygon, FillPolygon, Text, Bitmap };

    // Fields that a kind does not use keep whatever state_ held, or their defaults. For example, a
    // Line entry still carries the font size and fill colour in force, and its rect stays default.
    struct Call {
        Kind kind{};
        TAlphaColor strokeColor = 0;
        float thickness = 0;
        TStrokeDash dash = TStrokeDash::Solid;
        TAlphaColor fillColor = 0;  // also the colour of Clear
        TBrushKind fillKind = TBrushKind::Solid;
        float fontSize = 0;
        float opacity = 1;
        std::vector<TPointF> points;  // a line's two ends or a polygon's points
        TRectF rect;                  // shapes, text, a picture's destination
        TRectF source;                // a picture's source rectangle
        std::string text;
        bool wordWrap = false;
        bool rightToLeft = false;
        TTextAlign horizontal = TTextAlign::Center;
        TTextAlign vertical = TTextAlign::Center;
        bool highSpeed = false;
        // ClearClip resets only clipped, so clip can still hold the last rectangle given to
        // SetClip; test clipped before reading clip.
        bool clipped = false;
        TRectF clip;
    };

    RecordingCanvas(int width, int height) : width_(width), height_(height) {}

    const std::vector<Call>& Calls() const { return calls_; }
    std::size_t Count(Kind kind) const;
    // Counts entries for which match returns true. For example, a predicate checking opacity < 1
    // counts the translucent draws.
    std::size_t Count(const std::function<bool(const Call&)>& match) const;

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetStrokeColor(TAlphaColor color) override { state_.strokeColor = color; }
    void SetStrokeThickness(float thickness) override { state_.thickness = thickness; }
    void SetStrokeDash(TStrokeDash dash) override { state_.dash = dash; }
    void SetFillColor(TAlphaColor color) override { state_.fillColor = color; }
    void SetFillKind(TBrushKind kind) override { state_.fillKind = kind; }
    void SetFontSize(float pixels) override { state_.fontSize = pixels; }
    void SetClip(const TRectF& rect) override {
        state_.clipped = true;
        state_.clip = rect;
    }
    void ClearClip() override { state_.clipped = false; }

    void Clear(TAlphaColor color) override;
    void DrawLine(TPointF from, TPointF to, float opacity) override;
    void DrawRect(const TRectF& rect, float opacity) override { Shape(Kind::Rect, rect, opacity); }
    void FillRect(const TRectF& rect, float opacity) override { Shape(Kind::FillRect, rect, opacity); }
    void DrawEllipse(const TRectF& rect, float opacity) override { Shape(Kind::Ellipse, rect, opacity); }
    void FillEllipse(const TRectF& rect, float opacity) override { Shape(Kind::FillEllipse, rect, opacity); }
    void DrawPolygon(const std::vector<TPointF>& points, float opacity) override;
    void FillPolygon(const std::vector<TPointF>& points, float opacity) override;
    void FillText(const TRectF& rect, const std::string& text, bool wordWrap, float opacity, bool rightToLeft,
                  TTextAlign horizontal, TTextAlign vertical) override;
    void DrawBitmap(const Bitmap& picture, const TRectF& source, const TRectF& destination, float opacity,
                    bool highSpeed) override;

private:
    Call& Add(Kind kind, float opacity);
    void Shape(Kind kind, const TRectF& rect, float opacity) { Add(kind, opacity).rect = rect; }

    int width_;
    int height_;
    // The starting settings are a black stroke of thickness 1, a white fill, font size 12, solid
    // dash and brush, and no clip. Entries take these values and not Call's zero defaults, since
    // each entry copies state_.
    Call state_ = [] {
        Call c;
        c.strokeColor = 0xFF000000u;
        c.thickness = 1;
        c.fillColor = 0xFFFFFFFFu;
        c.fontSize = 12;
        return c;
    }();
    // Grows with every drawing call and is never emptied. Clear only appends an entry and does not
    // discard earlier ones.
    std::vector<Call> calls_;
};

}  // namespace vortel
