#pragma once

#include <cstddef>
#include <cstdint>

#include <QFont>
#include <QPainter>
#include <QPen>

#include "platform/canvas.h"

// The canvas of a platform picture, drawn by QPainter: antialiasing on, flat caps, mitred
// joins, fractional (QRectF) geometry. The scene runs from construction to End() or
// destruction; the picture must not change size meanwhile. An empty picture draws nothing.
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
    void SetFontSize(float pixels) override;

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

private:
    // Prepare the painter for an outline (pen, no brush) or a filled shape (brush, no pen).
    bool BeginStroke(float opacity);
    bool BeginFill(float opacity);
    void SetOpacity(float opacity);

    QPainter painter_;
    uint8_t* bits_ = nullptr;
    std::size_t pitch_ = 0;
    bool clipped_ = false;
    TRectF clip_;
    int width_ = 0;
    int height_ = 0;
    QPen pen_;
    bool penDirty_ = true;
    TAlphaColor fillColor_ = 0xFF000000u;
    TBrushKind fillKind_ = TBrushKind::Solid;
    float fontSize_ = 12;
    bool fontDirty_ = true;
    enum class Mode { None, Stroke, Fill, Text } mode_ = Mode::None;
    TAlphaColor brushColor_ = 0;
    TAlphaColor textColor_ = 0;
    float opacity_ = 1;
};
