#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/bitmap.h"

namespace vortel {

// A point of a picture or pane in pixels (x right, y down); whole numbers are pixel corners,
// so a 1-pixel line on a pixel row lies at y + 0.5.
struct TPointF {
    float x = 0;
    float y = 0;
};

// A rectangle from (Left, Top) to (Right, Bottom), exclusive of the right and bottom edges.
struct TRectF {
    float Left = 0;
    float Top = 0;
    float Right = 0;
    float Bottom = 0;

    float Width() const { return Right - Left; }
    float Height() const { return Bottom - Top; }
};

// Stroke patterns; lengths are in stroke widths, as dash length then gap length.
enum class TStrokeDash { Solid, Dash, Dot, DashDot, DashDotDot };

enum class TBrushKind { None, Solid };

enum class TTextAlign { Center, Leading, Trailing };

// The program's 2-D drawing surface. Every call draws at once with the stroke or fill set
// before it and an opacity of 0 .. 1 that multiplies the colour's own alpha. Lines have flat
// ends and mitred corners; shapes are antialiased. Drawing blends over what is there, except
// Clear, which replaces the pixels.
class Canvas {
public:
    virtual ~Canvas() = default;

    virtual int Width() const = 0;
    virtual int Height() const = 0;

    virtual void SetStrokeColor(TAlphaColor color) = 0;
    virtual void SetStrokeThickness(float thickness) = 0;
    virtual void SetStrokeDash(TStrokeDash dash) = 0;
    virtual void SetFillColor(TAlphaColor color) = 0;
    virtual void SetFillKind(TBrushKind kind) = 0;
    // Text height in pixels (the font's em size).
    virtual void SetFontSize(float pixels) = 0;

    // Drawing is limited to the rectangle until ClearClip; a pixel is inside when its centre is (give whole
    // pixels for the same result from every kind of drawing).
    virtual void SetClip(const TRectF& rect) = 0;
    virtual void ClearClip() = 0;

    // Every pixel (within the clip) := color, whatever was there.
    virtual void Clear(TAlphaColor color) = 0;

    virtual void DrawLine(TPointF from, TPointF to, float opacity) = 0;
    virtual void DrawRect(const TRectF& rect, float opacity) = 0;
    virtual void FillRect(const TRectF& rect, float opacity) = 0;
    // The ellipse inscribed in the rectangle.
    virtual void DrawEllipse(const TRectF& rect, float opacity) = 0;
    virtual void FillEllipse(const TRectF& rect, float opacity) = 0;
    // A closed outline through the points (the last joins the first).
    virtual void DrawPolygon(const std::vector<TPointF>& points, float opacity) = 0;
    virtual void FillPolygon(const std::vector<TPointF>& points, float opacity) = 0;
    // Text (UTF-8) in the fill colour, aligned inside the rectangle; without word wrap it stays
    // on one line and may overflow the rectangle. rightToLeft sets the paragraph direction.
    virtual void FillText(const TRectF& rect, const std::string& text, bool wordWrap, float opacity,
                          bool rightToLeft, TTextAlign horizontal, TTextAlign vertical) = 0;
    // The source rectangle of a picture stretched into the destination rectangle; highSpeed
    // picks the nearest pixel, otherwise the picture is filtered smoothly.
    virtual void DrawBitmap(const Bitmap& picture, const TRectF& source, const TRectF& destination, float opacity,
                            bool highSpeed) = 0;
};

// The platform's canvas of a picture. The scene ends when the canvas goes; the picture must keep its size meanwhile.
std::unique_ptr<Canvas> NewCanvas(Bitmap& target);

}  // namespace vortel
