/*
 * Draws onto a Bitmap in two ways: through a QPainter begun on the bitmap's image (strokes,
 * polygons, large shapes, pictures), and by writing straight into its pixel memory (rectangle
 * fills, axis-parallel solid lines, small ellipses and text), where coverage masks are blended
 * with the source-over of pixel_blend.h. The constructor begins the painter and keeps the bits and
 * pitch; End stops both, after which every drawing call returns without drawing. Painter state is
 * set lazily: mode_ records whether the painter holds the stroke pen or the fill brush, and
 * penDirty_ marks a pen changed since it was last set. Ellipse masks are kept in one static map
 * and text masks in a map that canvases on any thread share under a shared_mutex; both are emptied
 * whole when full.
 */
#include "platform/qt_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <map>
#include <mutex>
#include <shared_mutex>
#include <tuple>
#include <unordered_map>
#include <utility>

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QPolygonF>
#include <QTextOption>

#include "platform/pixel_blend.h"

namespace vortel {

namespace {

// TAlphaColor has the layout of QRgb (alpha in the top byte, then red, green, blue), so the value
// converts without reordering.
QColor ToQColor(TAlphaColor c) { return QColor::fromRgba(QRgb(c)); }

// Built from its corners as given: a rectangle with Right below Left keeps a negative width.
QRectF ToQRectF(const TRectF& r) { return QRectF(QPointF(r.Left, r.Top), QPointF(r.Right, r.Bottom)); }

QPolygonF ToQPolygonF(const std::vector<TPointF>& points) {
    QPolygonF polygon;
    polygon.reserve(qsizetype(points.size()));
    for (const TPointF& p : points) polygon.append(QPointF(p.x, p.y));
    return polygon;
}

// Center, and any value the switch does not name, centres.
Qt::Alignment ToQtAlignment(TTextAlign a, bool horizontal) {
    switch (a) {
    case TTextAlign::Leading: return horizontal ? Qt::AlignLeading : Qt::AlignTop;
    case TTextAlign::Trailing: return horizontal ? Qt::AlignTrailing : Qt::AlignBottom;
    case TTextAlign::Center: break;
    }
    return horizontal ? Qt::AlignHCenter : Qt::AlignVCenter;
}

// The pixels whose centres lie inside a rectangle.
QRect PixelsInside(double left, double top, double right, double bottom) {
    // A pixel's centre lies inside when the edge is at or before it: left 0.4 gives first pixel 0
    // (centre 0.5), left 0.6 gives 1; right 2.6 gives ceil(2.1) - 1 = 2 as the last pixel.
    const auto first = [](double edge) { return int(std::ceil(edge - 0.5)); };
    return QRect(QPoint(first(left), first(top)), QPoint(first(right) - 1, first(bottom) - 1));
}

// Source-over of a colour onto a row of pixels, with an alpha of 0 .. 255 per pixel. Runs of eight opaque pixels
// (the usual case) take a branch-free loop that the compiler vectorises; alpha 0 leaves a pixel as it is and 255
// replaces it.
void BlendRow(uint8_t* row, const uint8_t* alpha, std::size_t n, uint32_t color) {
    // Pixels are 4-byte words, read with alpha in the top byte.
    auto* p = reinterpret_cast<uint32_t*>(row);
    constexpr std::size_t kChunk = 8;
    std::size_t k = 0;
    for (; k + kChunk <= n; k += kChunk) {
        uint64_t any;
        // The eight alphas read as one 64-bit word: zero only when every alpha is 0.
        std::memcpy(&any, alpha + k, kChunk);
        if (any == 0) continue;  // nothing to draw here (the gaps of text)
        uint32_t all = 0xFFFFFFFFu;
        // The AND of the eight pixel words has alpha 255 only when all eight pixels are opaque.
        for (std::size_t c = 0; c < kChunk; ++c) all &= p[k + c];
        if ((all >> 24) != 255) {
            // BlendPixel takes alphas of 1 .. 255, so alpha 0 is skipped here.
            for (std::size_t c = k; c < k + kChunk; ++c)
                if (alpha[c]) BlendPixel(row + 4 * c, color, alpha[c]);
            continue;
        }
        // BlendOpaque gives the pixel itself for alpha 0 and the colour for 255, so no alpha needs
        // a test.
        for (std::size_t c = k; c < k + kChunk; ++c) p[c] = BlendOpaque(p[c], color, alpha[c]);
    }
    // The last n % 8 pixels, one at a time.
    for (; k < n; ++k)
        if (alpha[k]) BlendPixel(row + 4 * k, color, alpha[k]);
}

// Crop a rendered coverage picture to its inked pixels.
QtCanvas::Mask MaskFrom(const QImage& image, int left, int top) {
    // Starts as an empty box; x1 still -1 after the scan means no pixel was inked.
    int x0 = image.width(), y0 = image.height(), x1 = -1, y1 = -1;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); ++x)
            if (row[x]) {
                x0 = std::min(x0, x);
                x1 = std::max(x1, x);
                y0 = std::min(y0, y);
                y1 = std::max(y1, y);
            }
    }
    QtCanvas::Mask mask;
    // No ink gives a mask of width 0, which BlendMask draws nothing for.
    if (x1 < 0) return mask;
    // left and top carry where the picture's origin lay, so the mask is placed by its inked box
    // alone.
    mask.left = left + x0;
    mask.top = top + y0;
    mask.width = x1 - x0 + 1;
    mask.height = y1 - y0 + 1;
    // Coverage is row-major, width bytes a row with no padding, unlike a QImage scan line.
    mask.coverage.resize(std::size_t(mask.width) * mask.height);
    for (int y = 0; y < mask.height; ++y)
        std::memcpy(&mask.coverage[std::size_t(y) * mask.width], image.constScanLine(y0 + y) + x0,
                    std::size_t(mask.width));
    return mask;
}

QImage CoveragePicture(int width, int height, const QImage& like) {
    // One byte a pixel: its alpha is the coverage MaskFrom reads.
    QImage image(width, height, QImage::Format_Alpha8);
    image.fill(0);
    // Same resolution as the target, so that fonts come out the same size.
    image.setDotsPerMeterX(like.dotsPerMeterX());
    image.setDotsPerMeterY(like.dotsPerMeterY());
    return image;
}

// Masks are few (one per ellipse size and sub-pixel place, one per label text); the caches are simply emptied
// when they grow past these counts.
constexpr std::size_t kMaxEllipseMasks = 256;
constexpr std::size_t kMaxTextMasks = 4096;
// Ellipses wider or taller than this, in pixels, are filled by the painter.
constexpr float kMaxMaskedEllipse = 64;

// Keyed by quantised width, height and sub-pixel offsets of left and top.
std::map<std::tuple<float, float, float, float>, QtCanvas::Mask>& EllipseMasks() {
    static std::map<std::tuple<float, float, float, float>, QtCanvas::Mask> masks;
    return masks;
}

// Keyed by the byte string FillText builds.
std::unordered_map<std::string, QtCanvas::Mask>& TextMasks() {
    static std::unordered_map<std::string, QtCanvas::Mask> masks;
    return masks;
}
std::shared_mutex& TextMasksLock() {
    static std::shared_mutex lock;
    return lock;
}

// Masks are kept per position within a pixel and per size, both in steps of an eighth of a pixel, so that shapes
// placed anywhere share a bounded number of them.
constexpr double kMaskStep = 8;
// Rounds to the nearest eighth: 3.3 gives floor(26.4 + 0.5) / 8 = 3.25.
float MaskQuantum(float v) { return float(std::floor(double(v) * kMaskStep + 0.5) / kMaskStep); }
// A coordinate as whole pixels and a fraction, in those steps.
std::pair<int, float> SplitPixel(float v) {
    // The fraction is always in [0, 1), also below zero: -1.3 becomes -1.25, split into -2 and
    // 0.75.
    const float q = MaskQuantum(v), whole = std::floor(q);
    return {int(whole), q - whole};
}

// Text larger than this (in pixels, either way) is drawn by QPainter without a mask.
constexpr double kMaxMaskedText = 1024;

template <typename T>
void AppendBytes(std::string& key, const T& value) {
    // The value's raw bytes, so key fields compare by their bit patterns.
    key.append(reinterpret_cast<const char*>(&value), sizeof value);
}

}  // namespace

// Width and height are kept even for an empty target, whose painter is never begun, so the painter
// paths draw nothing on it.
QtCanvas::QtCanvas(Bitmap& target) : width_(target.Width()), height_(target.Height()) {
    // Flat ends are what lets DrawLine draw an axis-parallel solid line as the exact rectangle it
    // covers.
    pen_.setCapStyle(Qt::FlatCap);
    pen_.setJoinStyle(Qt::MiterJoin);
    pen_.setColor(ToQColor(strokeColor_));
    pen_.setWidthF(1);
    if (target.IsEmpty()) return;
    target_ = &target;
    bits_ = target.Bits();
    pitch_ = std::size_t(target.Pitch());
    painter_.begin(&target.Image());
    painter_.setRenderHint(QPainter::Antialiasing, true);
    painter_.setRenderHint(QPainter::TextAntialiasing, true);
}

// Ends the painter before the bitmap it paints on may go.
QtCanvas::~QtCanvas() { End(); }

// Clearing bits_ stops the direct pixel writes too; a second call changes nothing.
void QtCanvas::End() {
    if (painter_.isActive()) painter_.end();
    bits_ = nullptr;
}

// The pen is only given to the painter at the next BeginStroke, through penDirty_.
void QtCanvas::SetStrokeColor(TAlphaColor color) {
    strokeColor_ = color;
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
    // Qt measures the pattern in pen widths and makes the style a custom dash, so DrawLine's
    // rectangle shortcut no longer applies.
    case TStrokeDash::Dash: pen_.setDashPattern({3, 1}); break;
    case TStrokeDash::Dot: pen_.setDashPattern({1, 1}); break;
    case TStrokeDash::DashDot: pen_.setDashPattern({3, 1, 1, 1}); break;
    case TStrokeDash::DashDotDot: pen_.setDashPattern({3, 1, 1, 1, 1, 1}); break;
    }
    penDirty_ = true;
}

// Direct writes use clipPixels_, the pixels whose centres lie in the rectangle and on the bitmap;
// the painter clips to the rectangle itself.
void QtCanvas::SetClip(const TRectF& rect) {
    clipped_ = true;
    clipPixels_ = PixelsInside(rect.Left, rect.Top, rect.Right, rect.Bottom) & QRect(0, 0, width_, height_);
    if (painter_.isActive()) painter_.setClipRect(ToQRectF(rect));
}

void QtCanvas::ClearClip() {
    clipped_ = false;
    if (painter_.isActive()) painter_.setClipping(false);
}

void QtCanvas::SetOpacity(float opacity) {
    // Skipped when unchanged, so setting the same opacity for every shape costs nothing.
    if (opacity == opacity_) return;
    opacity_ = opacity;
    painter_.setOpacity(opacity);
}

bool QtCanvas::BeginStroke(float opacity) {
    if (!painter_.isActive()) return false;
    // The pen is set again only when the painter last filled or the pen changed; leaving fill mode
    // also removes the brush.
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
    // The pen is removed only when entering fill mode, and penDirty_ makes the next stroke put it
    // back.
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

void QtCanvas::BlendRect(double left, double top, double right, double bottom, TAlphaColor color, float opacity) {
    // Coverage is scaled by opacity times the colour's alpha (0 .. 255); !(scale > 0) also refuses
    // a NaN opacity.
    const double scale = double(std::clamp(opacity, 0.0f, 1.0f)) * double(color >> 24);
    if (!bits_ || !(scale > 0) || !(right > left) || !(bottom > top)) return;
    // Every pixel the rectangle touches at all, limited to the writable pixels.
    const QRect area = QRect(QPoint(int(std::floor(left)), int(std::floor(top))),
                             QPoint(int(std::ceil(right)) - 1, int(std::ceil(bottom)) - 1)) &
                       Writable();
    if (area.isEmpty()) return;
    // The colour's own alpha is already in scale, so the word blended is opaque.
    const uint32_t word = OpaqueWord(color);
    const auto overlap = [](double lo, double hi, int pixel) {
        return std::clamp(std::min(hi, pixel + 1.0) - std::max(lo, double(pixel)), 0.0, 1.0);
    };
    const std::size_t n = std::size_t(area.width());
    coverX_.resize(n);
    alphaX_.resize(n);
    for (std::size_t x = 0; x < n; ++x) {
        // Left 1.25, right 3.5 at scale 255: pixel 1 is covered 0.75 (alpha 191), pixel 2 whole
        // (255), pixel 3 half (128).
        coverX_[x] = overlap(left, right, area.left() + int(x)) * scale;
        alphaX_[x] = uint8_t(coverX_[x] + 0.5);  // the alpha of a pixel row the rectangle covers whole
    }
    const auto row = [&](int y) { return bits_ + std::size_t(y) * pitch_ + 4 * std::size_t(area.left()); };
    const auto partialRow = [&](int y) {
        const double coverY = overlap(top, bottom, y);
        rowAlpha_.resize(n);
        for (std::size_t x = 0; x < n; ++x) rowAlpha_[x] = uint8_t(coverX_[x] * coverY + 0.5);
        BlendRow(row(y), rowAlpha_.data(), n, word);
    };
    // Rows the rectangle covers whole share one set of alphas.
    const int fullTop = std::max(area.top(), int(std::ceil(top)));
    const int fullBottom = std::min(area.bottom(), int(std::floor(bottom)) - 1);
    // Rows above the whole ones; for a rectangle inside a single row (top 0.2, bottom 0.8) fullTop
    // is 1 and fullBottom -1, so row 0 is drawn here only.
    for (int y = area.top(); y < fullTop && y <= area.bottom(); ++y) partialRow(y);
    // A plain fill needs every column at 255, the edges included.
    if (std::all_of(alphaX_.begin(), alphaX_.end(), [](uint8_t a) { return a == 255; })) {
        // Opaque and whole: the pixels become the colour (what blending at full alpha gives), span by span.
        for (int y = fullTop; y <= fullBottom; ++y) {
            auto* p = reinterpret_cast<uint32_t*>(row(y));
            std::fill(p, p + n, word);
        }
    } else {
        for (int y = fullTop; y <= fullBottom; ++y) BlendRow(row(y), alphaX_.data(), n, word);
    }
    // Starting no earlier than fullTop keeps the rows drawn above from being drawn again when no
    // row is whole.
    for (int y = std::max(fullBottom + 1, fullTop); y <= area.bottom(); ++y) partialRow(y);
}

void QtCanvas::BlendMask(const Mask& mask, int x, int y, TAlphaColor color, float opacity) {
    // Rounded to 0 .. 255; an opacity small enough to round to 0 draws nothing.
    const auto scale = unsigned(std::nearbyint(std::clamp(opacity, 0.0f, 1.0f) * float(color >> 24)));
    if (!bits_ || scale == 0 || mask.width == 0) return;
    const QRect at(x + mask.left, y + mask.top, mask.width, mask.height);
    const QRect area = at & Writable();
    if (area.isEmpty()) return;
    const uint32_t word = OpaqueWord(color);
    const std::size_t n = std::size_t(area.width());
    rowAlpha_.resize(n);
    for (int row = area.top(); row <= area.bottom(); ++row) {
        // The mask's row for this pixel row, starting at the column the clipped area begins.
        const uint8_t* m = &mask.coverage[std::size_t(row - at.top()) * mask.width + std::size_t(area.left() - at.left())];
        uint8_t* p = bits_ + std::size_t(row) * pitch_ + 4 * std::size_t(area.left());
        if (scale != 255) {
            // Coverage 200 at scale 128 gives (25600 + 127) / 255 = 100.
            for (std::size_t k = 0; k < n; ++k) rowAlpha_[k] = uint8_t((m[k] * scale + 127) / 255);
            m = rowAlpha_.data();
        }
        BlendRow(p, m, n, word);
    }
}

// Written through the bitmap without blending, limited to the writable pixels.
void QtCanvas::Clear(TAlphaColor color) {
    if (!bits_) return;
    // Written straight into the pixels: a colour whose alpha is below 255 is kept as it is.
    const QRect area = Writable();
    target_->FillRect(area.x(), area.y(), area.width(), area.height(), color);
}

void QtCanvas::DrawLine(TPointF from, TPointF to, float opacity) {
    const float w = float(pen_.widthF());
    // A dashed line, a zero or NaN width, or a slanted line goes to the painter.
    if (pen_.style() == Qt::SolidLine && w > 0 && (from.x == to.x || from.y == to.y)) {
        // With flat ends an axis-parallel line is exactly a rectangle.
        const double half = w / 2.0;
        // A 1-wide line along y = 5 covers half of rows 4 and 5; from equal to to gives a
        // rectangle with no height, which draws nothing.
        if (from.x == to.x)
            BlendRect(from.x - half, std::min(from.y, to.y), from.x + half, std::max(from.y, to.y), strokeColor_,
                      opacity);
        else
            BlendRect(std::min(from.x, to.x), from.y - half, std::max(from.x, to.x), from.y + half, strokeColor_,
                      opacity);
        return;
    }
    if (BeginStroke(opacity)) painter_.drawLine(QLineF(from.x, from.y, to.x, to.y));
}

void QtCanvas::DrawRect(const TRectF& rect, float opacity) {
    if (BeginStroke(opacity)) painter_.drawRect(ToQRectF(rect));
}

void QtCanvas::FillRect(const TRectF& rect, float opacity) {
    if (fillKind_ == TBrushKind::None) return;
    // Corners ordered, so a rectangle given with its corners reversed is filled too.
    BlendRect(std::min(rect.Left, rect.Right), std::min(rect.Top, rect.Bottom), std::max(rect.Left, rect.Right),
              std::max(rect.Top, rect.Bottom), fillColor_, opacity);
}

void QtCanvas::DrawEllipse(const TRectF& rect, float opacity) {
    if (BeginStroke(opacity)) painter_.drawEllipse(ToQRectF(rect));
}

void QtCanvas::FillEllipse(const TRectF& rect, float opacity) {
    if (!bits_ || fillKind_ == TBrushKind::None) return;
    // Sizes rounded to eighths; a size that is not positive, is NaN or is past the bound goes to
    // the painter.
    const float w = MaskQuantum(rect.Width()), h = MaskQuantum(rect.Height());
    if (!(w > 0 && h > 0 && w <= kMaxMaskedEllipse && h <= kMaxMaskedEllipse)) {
        if (BeginFill(opacity)) painter_.drawEllipse(ToQRectF(rect));
        return;
    }
    const auto [x, fx] = SplitPixel(rect.Left);
    const auto [y, fy] = SplitPixel(rect.Top);
    auto& masks = EllipseMasks();
    const auto key = std::tuple{w, h, fx, fy};
    auto found = masks.find(key);
    if (found == masks.end()) {
        // The whole cache is dropped at the bound, not only its oldest masks.
        if (masks.size() >= kMaxEllipseMasks) masks.clear();
        // Large enough for the sub-pixel offset, the size and one more pixel for the anti-aliased
        // edge.
        QImage image = CoveragePicture(int(std::ceil(fx + w)) + 1, int(std::ceil(fy + h)) + 1,
                                       *static_cast<QImage*>(painter_.device()));
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setPen(Qt::NoPen);
            p.setBrush(Qt::white);
            p.drawEllipse(QRectF(fx, fy, w, h));
        }
        found = masks.emplace(key, MaskFrom(image, 0, 0)).first;
    }
    // The sub-pixel part is already in the mask, so it is placed at whole pixels.
    BlendMask(found->second, int(x), int(y), fillColor_, opacity);
}

void QtCanvas::DrawPolygon(const std::vector<TPointF>& points, float opacity) {
    if (points.size() >= 2 && BeginStroke(opacity)) painter_.drawPolygon(ToQPolygonF(points));
}

void QtCanvas::FillPolygon(const std::vector<TPointF>& points, float opacity) {
    if (points.size() >= 3 && BeginFill(opacity)) painter_.drawPolygon(ToQPolygonF(points));
}

const QFont& QtCanvas::TextFont() {
    // Remade only when the size changes; fontMadeFor_ remembers the size it was made for.
    if (fontSize_ != fontMadeFor_) {
        font_ = QGuiApplication::font();
        // Sized in pixels: points are converted with the picture's own resolution.
        font_.setPointSizeF(double(fontSize_) * 72.0 / painter_.device()->logicalDpiY());
        // Masks are keyed by a small number per font instead of its long description.
        static std::vector<QString> fonts;
        static std::mutex fontsLock;
        // Ids are indices into a list shared by all canvases that only grows, so an id always
        // names the same font description.
        const std::lock_guard guard(fontsLock);
        const QString description = font_.key();
        const auto known = std::find(fonts.begin(), fonts.end(), description);
        fontId_ = int32_t(known - fonts.begin());
        if (known == fonts.end()) fonts.push_back(description);
        fontMadeFor_ = fontSize_;
    }
    return font_;
}

void QtCanvas::FillText(const TRectF& rect, const std::string& text, bool wordWrap, float opacity, bool rightToLeft,
                        TTextAlign horizontal, TTextAlign vertical) {
    if (!bits_ || fillKind_ == TBrushKind::None || text.empty() || !(fontSize_ > 0)) return;
    const QFont& font = TextFont();
    const QString qtext = QString::fromStdString(text);
    QTextOption option(ToQtAlignment(horizontal, true) | ToQtAlignment(vertical, false));
    option.setWrapMode(wordWrap ? QTextOption::WordWrap : QTextOption::NoWrap);
    option.setTextDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
    if (std::fabs(rect.Width()) > kMaxMaskedText || std::fabs(rect.Height()) > kMaxMaskedText) {
        painter_.setFont(font);
        painter_.setPen(ToQColor(fillColor_));
        painter_.setBrush(Qt::NoBrush);
        // The painter now holds this pen and no brush, so the next stroke or fill sets its own.
        mode_ = Mode::None;
        SetOpacity(opacity);
        painter_.drawText(ToQRectF(rect), qtext, option);
        return;
    }
    const auto [x, fx] = SplitPixel(rect.Left);
    const auto [y, fy] = SplitPixel(rect.Top);
    const QRectF local(fx, fy, MaskQuantum(rect.Width()), MaskQuantum(rect.Height()));

    std::string& key = textKey_;  // kept between calls: no allocation per label
    // Text, a zero byte, font id, size, the rectangle's sub-pixel place and size, then the options
    // packed in one byte.
    key.assign(text);
    key += '\0';
    AppendBytes(key, fontId_);
    AppendBytes(key, fontSize_);
    AppendBytes(key, local.x());
    AppendBytes(key, local.y());
    AppendBytes(key, local.width());
    AppendBytes(key, local.height());
    key += char(wordWrap) + 2 * char(rightToLeft) + 4 * char(horizontal) + 16 * char(vertical);
    auto& masks = TextMasks();
    {
        // Canvases on other threads (over their own pictures) share the masks.
        std::shared_lock reading(TextMasksLock());
        const auto found = masks.find(key);
        if (found != masks.end()) {
            BlendMask(found->second, x, y, fillColor_, opacity);
            return;
        }
    }
    {
        // The laid-out text may overflow its rectangle (no wrap) and glyphs may overhang the layout.
        const QFontMetricsF metrics(font, painter_.device());
        const int flags = int(option.alignment()) | (wordWrap ? Qt::TextWordWrap : 0);
        // The rectangle joined with where the text is laid out, plus a margin of the font size and
        // 2 pixels for glyphs that overhang.
        const QRectF extent = local.united(metrics.boundingRect(local, flags, qtext));
        const int margin = int(std::ceil(fontSize_)) + 2;
        const int left = int(std::floor(extent.left())) - margin, top = int(std::floor(extent.top())) - margin;
        QImage image = CoveragePicture(int(std::ceil(extent.right())) + margin - left,
                                       int(std::ceil(extent.bottom())) + margin - top,
                                       *static_cast<QImage*>(painter_.device()));
        {
            QPainter p(&image);
            p.setRenderHint(QPainter::Antialiasing, true);
            p.setRenderHint(QPainter::TextAntialiasing, true);
            p.setFont(font);
            p.setPen(Qt::white);
            // Shifted so that the picture's top-left is (left, top) in the mask's coordinates;
            // MaskFrom gets the same offset back.
            p.drawText(local.translated(-left, -top), qtext, option);
        }
        Mask made = MaskFrom(image, left, top);
        std::unique_lock writing(TextMasksLock());
        // Emptied at the bound, as the ellipse masks are.
        if (masks.size() >= kMaxTextMasks) masks.clear();
        // emplace keeps a mask already there, and this one is then dropped.
        const auto found = masks.emplace(key, std::move(made)).first;  // or the one another thread made meanwhile
        BlendMask(found->second, x, y, fillColor_, opacity);
    }
}

void QtCanvas::DrawBitmap(const Bitmap& picture, const TRectF& source, const TRectF& destination, float opacity,
                          bool highSpeed) {
    if (!painter_.isActive() || picture.IsEmpty()) return;
    SetOpacity(opacity);
    // highSpeed turns smooth scaling off for this and later pictures.
    painter_.setRenderHint(QPainter::SmoothPixmapTransform, !highSpeed);
    painter_.drawImage(ToQRectF(destination), picture.Image(), ToQRectF(source));
}

// Callers get the Canvas interface; the QtCanvas type stays behind it.
std::unique_ptr<Canvas> NewCanvas(Bitmap& target) { return std::make_unique<QtCanvas>(target); }

}  // namespace vortel
