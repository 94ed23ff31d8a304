#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QRect>

#include "platform/canvas.h"

namespace vortel {

// The canvas of a platform picture: antialiased drawing with flat caps, mitred joins and fractional geometry.
// The scene runs from construction to End() or destruction; the picture must not change size meanwhile. An empty
// picture draws nothing.
//
// Axis-parallel solid lines and filled rectangles are blended straight into the pixels by their exact coverage,
// and small filled ellipses and text are blended from coverage masks that are rendered once by QPainter and kept
// (placed and sized in steps of an eighth of a pixel): QPainter is slow for tall thin shapes and for many small
// ones, and a picture of 4096 x 4096 pixels needs tens of thousands of them. Everything else is drawn by QPainter.
// The masks are kept per process (UI thread only).
class QtCanvas final : public Canvas {
public:
    explicit QtCanvas(Bitmap& target);
    ~QtCanvas() override;
    QtCanvas(const QtCanvas&) = delete;
    QtCanvas& operator=(const QtCanvas&) = delete;

    // Ends the scene; later calls draw nothing.
    void End();

    int Width() const override { return width_; }
    int Height() const override { return height_; }

    void SetStrokeColor(TAlphaColor color) override;
    void SetStrokeThickness(float thickness) override;
    void SetStrokeDash(TStrokeDash dash) override;
    void SetFillColor(TAlphaColor color) override { fillColor_ = color; }
    void SetFillKind(TBrushKind kind) override { fillKind_ = kind; }
    void SetFontSize(float pixels) override { fontSize_ = pixels; }

    void SetClip(const TRectF& rect) override;
    void ClearClip() override;

    void Clear(TAlphaColor color) override;

    void DrawLine(TPointF from, TPointF to, float opacity) override;
    void DrawRect(const TRectF& rect, float opacity) override;
    void FillRect(const TRectF& rect, float opacity) override;
    void DrawEllipse(const TRectF& rect, float opacity) override;
    void FillEllipse(const TRectF& rect, float opacity) override;
    void DrawPolygon(const std::vector<TPointF>& points, float opacity) override;
    void FillPolygon(const std::vector<TPointF>& points, float opacity) override;
    void FillText(const TRectF& rect, const std::string& text, bool wordWrap, float opacity, bool rightToLeft,
                  TTextAlign horizontal, TTextAlign vertical) override;
    void DrawBitmap(const Bitmap& picture, const TRectF& source, const TRectF& destination, float opacity,
                    bool highSpeed) override;

    // Coverage of a shape: 0 .. 255 per pixel, placed at an offset from the whole-pixel corner of the shape.
    struct Mask {
        int left = 0, top = 0, width = 0, height = 0;
        std::vector<uint8_t> coverage;
    };

private:
    bool BeginStroke(float opacity);
    bool BeginFill(float opacity);
    void SetOpacity(float opacity);
    const QFont& TextFont();
    // Pixels that drawing may change: the picture within the clip rectangle.
    QRect Writable() const { return clipped_ ? clipPixels_ : QRect(0, 0, width_, height_); }
    // Source-over of a colour by exact area coverage of an axis-parallel rectangle.
    void BlendRect(double left, double top, double right, double bottom, TAlphaColor color, float opacity);
    void BlendMask(const Mask& mask, int x, int y, TAlphaColor color, float opacity);

    QPainter painter_;
    Bitmap* target_ = nullptr;
    uint8_t* bits_ = nullptr;
    std::size_t pitch_ = 0;
    int width_ = 0;
    int height_ = 0;
    bool clipped_ = false;
    QRect clipPixels_;
    QPen pen_;
    TAlphaColor strokeColor_ = 0xFF000000u;
    bool penDirty_ = true;
    TAlphaColor fillColor_ = 0xFF000000u;
    TBrushKind fillKind_ = TBrushKind::Solid;
    float fontSize_ = 12;
    enum class Mode { None, Stroke, Fill } mode_ = Mode::None;
    TAlphaColor brushColor_ = 0;
    float opacity_ = 1;
    QFont font_;
    int32_t fontId_ = 0;
    std::string textKey_;
    float fontMadeFor_ = -1;
    std::vector<double> coverX_;     // scratch of BlendRect
    std::vector<uint8_t> alphaX_;
    std::vector<uint8_t> rowAlpha_;  // scratch of BlendRect and BlendMask
};

}  // namespace vortel
