#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <set>

#include <QColorSpace>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/overlay_cache.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "engine/texture_pictures.h"
#include "platform/qt_canvas.h"
#include "platform/recording_canvas.h"

using namespace vortel;

namespace {

using Kind = RecordingCanvas::Kind;
using Call = RecordingCanvas::Call;

constexpr TAlphaColor kRed = 0xFFFF0000u, kBlue = 0xFF0000FFu, kBlack = 0xFF000000u, kGrey = 0xFF808080u,
                      kGreen = 0xFF00FF00u, kMagenta = 0xFFFF00FFu, kWhite = 0xFFFFFFFFu;

class TextureOverlay : public ::testing::Test {
protected:
    void SetUp() override { Reset(); }
    void TearDown() override { Reset(); }
    static void Reset() {
        DividedHorizontal = true;
        DisplayMeshFlag = true;
        PenColor = kBlack;
        TxSelectColor = 0xFFFF0000u;
        TxLockColor = 0xFF00FFFFu;
        TxLineColor = 0xFFC0C0C0u;
        TxCurrentColor = 0xFFEF810Fu;
        CrI.fill(crSelected);
        CrJ.fill(crSelected);
    }
    void Make(TScType type, int I, int J) {
        ASSERT_TRUE(CSInit(*cs, type, I, J));
        TxBaseBmpInit(I, J);
    }
    // The overlay drawn in one go over a copy of TxBmp.
    Bitmap Plain() const {
        Bitmap b;
        b.Assign(TxBmp);
        QtCanvas canvas(b);
        TxCtrlBmpDraw(canvas, *cs);
        return b;
    }
    std::unique_ptr<TCS> cs = std::make_unique<TCS>();
};

// Colour channels within a tolerance (antialiased edges, text).
bool Near(TAlphaColor a, TAlphaColor b, int tolerance = 2) {
    for (int shift = 0; shift < 32; shift += 8)
        if (std::abs(int((a >> shift) & 0xFF) - int((b >> shift) & 0xFF)) > tolerance) return false;
    return true;
}

}  // namespace

TEST_F(TextureOverlay, LineColours) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));  // DivStep 32 = count - 1: no piece lines; TopCapRow 24
    for (int n : {0, 8, 16, 24, 32}) EXPECT_EQ(CPPenColor(n, 33, 0), kRed) << n;
    for (int n : {4, 12, 20, 28}) EXPECT_EQ(CPPenColor(n, 33, 0), kBlue) << n;
    for (int n : {2, 6, 10, 30}) EXPECT_EQ(CPPenColor(n, 33, 0), kBlack) << n;
    for (int n : {1, 7, 31}) EXPECT_EQ(CPPenColor(n, 33, 0), kGrey) << n;
    EXPECT_EQ(CPPenColor(24, 33, 1), kMagenta);  // the rim row of the top cap
    EXPECT_EQ(CPPenColor(16, 33, 1), kRed);
    EXPECT_EQ(CPPenColor(0, 33, 1), kRed);

    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 17, 17));  // DivStep 64
    EXPECT_EQ(CPPenColor(0, 17, 1), kGreen);
    EXPECT_EQ(CPPenColor(0, 17, 0), kRed);
    EXPECT_EQ(CPPenColor(10, 17, 1), kMagenta);

    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 65, 33));  // DivStep 16: the pieces of the split map meet on rows
    for (int n : {0, 16, 32}) EXPECT_EQ(CPPenColor(n, 33, 1), kGreen) << n;
    EXPECT_EQ(CPPenColor(16, 65, 0), kRed);
    DividedHorizontal = false;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 65));  // DivStep 1024 / 64 = 16, now on columns
    EXPECT_EQ(CPPenColor(16, 33, 0), kGreen);
    EXPECT_EQ(CPPenColor(16, 65, 1), kRed);

    // The lathe pane's colours.
    EXPECT_EQ(CPPenColor(4, 33, 2), kRed);
    EXPECT_EQ(CPPenColor(8, 33, 2), kRed);
    EXPECT_EQ(CPPenColor(6, 33, 2), 0xFF009900u);
    EXPECT_EQ(CPPenColor(7, 33, 2), 0xFF000099u);
    EXPECT_EQ(CPPenColor(4, 33, 5), kWhite);
}

TEST_F(TextureOverlay, LineLabels) {
    struct Case {
        int n, count;
        const char *one, *two;
    };
    for (const Case& k : {Case{0, 33, "0", "00"}, Case{1, 33, "0", "01"}, Case{5, 33, "2", "21"},
                          Case{30, 33, "F", "F0"}, Case{31, 33, "F", "F1"}, Case{32, 33, "G", "G0"},
                          Case{32, 65, "0", "00"}, Case{33, 65, "0", "01"}, Case{64, 65, "G", "G0"},
                          Case{4, 5, "G", "G0"}}) {
        EXPECT_EQ(IntToMeshNo(k.n, k.count), k.one) << k.n << " of " << k.count;
        EXPECT_EQ(IntToMeshNo2(k.n, k.count), k.two) << k.n << " of " << k.count;
    }
}

TEST_F(TextureOverlay, BaseTextureDrawsGridLinesAndBlockLabels) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 33));
    RecordingCanvas c(TxW, TxH);
    TxBaseBmpInit(c, 33, 33);
    const auto& calls = c.Calls();
    ASSERT_EQ(calls.front().kind, Kind::FillRect);  // 1024 cells: all white
    EXPECT_EQ(calls.front().fillColor, kWhite);
    EXPECT_EQ(calls.front().rect.Right, 512.0f);
    EXPECT_EQ(c.Count(Kind::Line), 4u * 32);
    EXPECT_EQ(c.Count([](const Call& k) { return k.kind == Kind::Line && k.thickness != 1; }), 0u);
    // The row drawn at y = 16 * 8 - 0.5 is row 24, the rim of the top cap.
    EXPECT_EQ(c.Count([](const Call& k) {
                  return k.kind == Kind::Line && k.points[0].y == 127.5f && k.points[1].y == 127.5f &&
                         k.strokeColor == kMagenta;
              }),
              1u);
    // Both lines of column 4 are blue and run the full height.
    EXPECT_EQ(c.Count([](const Call& k) {
                  return k.kind == Kind::Line && (k.points[0].x == 63.5f || k.points[0].x == 64.5f) &&
                         k.strokeColor == kBlue && k.points[0].y == 0 && k.points[1].y == 512;
              }),
              2u);
    EXPECT_EQ(c.Count(Kind::Text), 256u);
    std::set<std::string> labels;
    for (const Call& k : calls)
        if (k.kind == Kind::Text) {
            labels.insert(k.text);
            EXPECT_EQ(k.fontSize, 24.0f);
            EXPECT_EQ(k.fillColor, kBlack);
            EXPECT_TRUE(k.rightToLeft);
            EXPECT_FALSE(k.wordWrap);
        }
    EXPECT_EQ(labels.size(), 256u);
    EXPECT_EQ(*labels.begin(), "00");
    EXPECT_EQ(*labels.rbegin(), "FF");
    const auto label12 = std::find_if(calls.begin(), calls.end(), [](const Call& k) { return k.text == "12"; });
    ASSERT_NE(label12, calls.end());
    EXPECT_EQ(label12->rect.Left, 32.0f);  // block column 1, block row 2 (from the top)
    EXPECT_EQ(label12->rect.Top, 64.0f);
    EXPECT_EQ(label12->rect.Bottom, 96.0f);
}

TEST_F(TextureOverlay, BaseBackgroundShowsThePiecesOfASplitMap) {
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 65, 33));  // pictures 1024 x 512, pieces of 17 rows
    RecordingCanvas c(TxW, TxH);
    TxBaseBG(c, 65, 33);
    ASSERT_GE(c.Calls().size(), 2u);
    const Call& white = c.Calls()[0];
    const Call& grey = c.Calls()[1];
    EXPECT_EQ(white.fillColor, kWhite);
    EXPECT_EQ(white.rect.Top, 0.0f);
    EXPECT_EQ(white.rect.Bottom, 256.0f);
    EXPECT_EQ(white.rect.Right, 1024.0f);
    EXPECT_EQ(grey.fillColor, 0xFFDDDDDDu);
    EXPECT_EQ(grey.rect.Top, 256.0f);
    EXPECT_EQ(grey.rect.Bottom, 512.0f);

    DividedHorizontal = false;
    ASSERT_TRUE(CSInit(*cs, SCTYPE_SPHERE, 33, 65));  // bands of columns
    RecordingCanvas columns(TxW, TxH);
    TxBaseBG(columns, 33, 65);
    EXPECT_EQ(columns.Calls()[1].rect.Left, 256.0f);
    EXPECT_EQ(columns.Calls()[1].rect.Bottom, 1024.0f);
}

// The picture is painted straight into its pixels: it must come out as drawing the base texture on a canvas does,
// with and without the bands and piece lines of a split map, either way of splitting, and on several threads.
TEST_F(TextureOverlay, BasePictureIsWhatTheCanvasDrawingMakes) {
    const struct {
        int I, J;
        bool horizontal;
    } cases[] = {{33, 33, true}, {65, 33, true}, {33, 65, false}, {129, 9, false}, {5, 5, true}, {129, 65, true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(std::to_string(k.I) + " x " + std::to_string(k.J));
        DividedHorizontal = k.horizontal;
        Make(SCTYPE_TORUS, k.I, k.J);
        Bitmap drawn(TxW, TxH);
        {
            QtCanvas canvas(drawn);
            TxBaseBmpInit(canvas, k.I, k.J);
        }
        int differing = 0;
        for (int y = 0; y < TxH; ++y)
            for (int x = 0; x < TxW; ++x) differing += TxBaseBmp.Pixel(x, y) != drawn.Pixel(x, y);
        EXPECT_EQ(differing, 0);
        EXPECT_EQ(TxBmp.Pixel(TxW / 2, TxH - 1), drawn.Pixel(TxW / 2, TxH - 1));
    }
}

TEST_F(TextureOverlay, BasePicturePixels) {
    Make(SCTYPE_SPHERE, 33, 33);
    // Probes near block corners, where no label reaches. Inner lines cover the pixels on both sides of 16 k.
    EXPECT_EQ(TxBaseBmp.Pixel(127, 2), kRed);  // column 8
    EXPECT_EQ(TxBaseBmp.Pixel(128, 2), kRed);
    EXPECT_EQ(TxBaseBmp.Pixel(63, 2), kBlue);  // column 4
    EXPECT_EQ(TxBaseBmp.Pixel(31, 2), kBlack);  // column 2
    EXPECT_EQ(TxBaseBmp.Pixel(16, 2), kGrey);  // column 1
    EXPECT_EQ(TxBaseBmp.Pixel(0, 40), kRed);   // column 0: the border line, one pixel
    EXPECT_EQ(TxBaseBmp.Pixel(1, 40), kWhite);
    EXPECT_EQ(TxBaseBmp.Pixel(3, 127), kMagenta);  // row 24 at y = 128
    EXPECT_EQ(TxBaseBmp.Pixel(3, 128), kMagenta);
    EXPECT_EQ(TxBaseBmp.Pixel(5, 5), kWhite);
    EXPECT_TRUE(TxBmp.Image() == TxBaseBmp.Image());
}

TEST_F(TextureOverlay, SelectionIsPaintedIntoTheBaseTexture) {
    Make(SCTYPE_PLANE, 9, 9);
    PenColor = 0xFF112233u;
    for (int i = 2; i <= 4; ++i)
        for (int j = 2; j <= 4; ++j) cs->SP[i][j] = true;
    RecordingCanvas c(TxW, TxH);
    TxBaseBmpDraw(c, *cs);
    EXPECT_EQ(c.Count(Kind::FillRect), 4u);  // the 2 x 2 cells inside the selection
    EXPECT_EQ(c.Count(Kind::Line), 8u);      // one edge line in each of the 8 cells along its border
    const auto first = std::find_if(c.Calls().begin(), c.Calls().end(), [](const Call& k) { return k.kind == Kind::FillRect; });
    EXPECT_EQ(first->rect.Left, 32.0f);  // cell (2, 2): x 32 .. 48, y 16 (9 - 2 - 2) = 80 .. 96
    EXPECT_EQ(first->rect.Top, 80.0f);
    EXPECT_EQ(first->rect.Bottom, 96.0f);
    // Cell (2, 1) has only its corners on row 2 selected: a line along that row, just inside the cell.
    EXPECT_EQ(c.Count([](const Call& k) {
                  return k.kind == Kind::Line && k.points[0].y == 96 + 1.5f && k.points[0].x == 32.5f &&
                         k.points[1].x == 46.5f;
              }),
              1u);

    TxBaseBmpDraw(*cs);
    EXPECT_EQ(TxBaseBmp.Pixel(40, 88), 0xFF112233u);
    EXPECT_EQ(TxBaseBmp.Pixel(40, 97), 0xFF112233u);  // the edge line inside cell (2, 1)
    EXPECT_NE(TxBaseBmp.Pixel(40, 101), 0xFF112233u);
    EXPECT_TRUE(TxBmp.Image() == TxBaseBmp.Image());
}

TEST_F(TextureOverlay, OverlayCallsFollowMarksAndFlags) {
    Make(SCTYPE_SPHERE, 33, 33);
    CrI[5] = crNone;
    CrI[6] = crCurrent;
    CrJ[2] = crSide0;
    cs->RP[4][30] = true;
    cs->SP[4][30] = true;
    cs->SP[10][10] = true;
    RecordingCanvas c(TxW, TxH);
    TxCtrlBmpDraw(c, *cs);
    const auto thin = [&](float x) {
        return c.Count([x](const Call& k) { return k.kind == Kind::Line && k.thickness == 2 && k.points[0].x == x; });
    };
    EXPECT_EQ(c.Count([](const Call& k) { return k.kind == Kind::Line && k.thickness == 2; }), 66u);
    EXPECT_EQ(thin(80.5f), 1u);
    const auto lineColor = [&](float x, float thickness) {
        for (const Call& k : c.Calls())
            if (k.kind == Kind::Line && k.thickness == thickness && k.points[0].x == x && k.points[1].x == x)
                return k.strokeColor;
        return TAlphaColor(0);
    };
    EXPECT_EQ(lineColor(80.5f, 2), TxLineColor);  // unmarked column 5
    EXPECT_EQ(lineColor(96.5f, 2), kBlack);       // column 6 keeps its grid colour
    EXPECT_EQ(lineColor(96 - 2.5f, 3), TxCurrentColor);
    EXPECT_EQ(lineColor(96 + 2.5f, 3), TxCurrentColor);
    // Row 2 lies at y = 16 * 30 = 480.
    EXPECT_EQ(c.Count([](const Call& k) {
                  return k.kind == Kind::Line && k.thickness == 3 && k.strokeColor == kTxSide0Color &&
                         (k.points[0].y == 477.5f || k.points[0].y == 482.5f);
              }),
              2u);
    ASSERT_EQ(c.Count(Kind::FillEllipse), 3u);
    std::vector<Call> dots;
    for (const Call& k : c.Calls())
        if (k.kind == Kind::FillEllipse) dots.push_back(k);
    // Point (4, 30) is at (64.5, 32.5): the lock dot, then the selection dot over it.
    EXPECT_EQ(dots[1].fillColor, TxLockColor);
    EXPECT_EQ(dots[1].rect.Left, 64.5f - 6.5f);
    EXPECT_EQ(dots[1].rect.Bottom, 32.5f + 6.5f);
    EXPECT_EQ(dots[2].fillColor, TxSelectColor);
    EXPECT_EQ(dots[2].rect.Top, 32.5f - 5.5f);
    EXPECT_EQ(dots[0].rect.Left, 160.5f - 5.5f);  // (10, 10), drawn first: rows from 0 up
    EXPECT_EQ(c.Calls().back().kind, Kind::Text);  // the labels come last
    EXPECT_EQ(c.Count(Kind::Text), 256u);
}

TEST_F(TextureOverlay, OverlayPixelsShowLinesAndDots) {
    Make(SCTYPE_SPHERE, 33, 33);
    CrI[4] = crNone;
    CrI[2] = crCurrent;
    cs->RP[2][30] = true;  // centre (32.5, 32.5), a block corner
    cs->SP[2][30] = true;
    cs->RP[6][30] = true;  // (96.5, 32.5): locked only
    cs->SP[8][28] = true;  // (128.5, 64.5): selected only
    TxCtrlPBmpUpdate(*cs);
    const Bitmap& p = TxCtrlPBmp;
    EXPECT_EQ(p.Pixel(64, 20), TxLineColor);        // unmarked column 4
    EXPECT_EQ(p.Pixel(16 * 6, 20), kBlack);         // column 6 in its grid colour
    EXPECT_EQ(p.Pixel(8, 16 * 3), kGrey);           // row 29 at y = 48
    EXPECT_EQ(p.Pixel(32 - 3, 100), TxCurrentColor);  // the pair of current lines round column 2
    EXPECT_EQ(p.Pixel(32 + 2, 100), TxCurrentColor);
    EXPECT_TRUE(Near(p.Pixel(32, 32), TxSelectColor));  // a red dot in a cyan ring
    EXPECT_TRUE(Near(p.Pixel(32 + 6, 32), TxLockColor, 8));
    EXPECT_TRUE(Near(p.Pixel(96 + 6, 32), TxLockColor, 8));
    EXPECT_TRUE(Near(p.Pixel(96, 32), TxLockColor));
    EXPECT_TRUE(Near(p.Pixel(128, 64), TxSelectColor));
    EXPECT_FALSE(Near(p.Pixel(128 + 6, 64), TxSelectColor, 60));  // outside the smaller dot
    EXPECT_EQ(p.Pixel(64 + 3, 3), TxBmp.Pixel(64 + 3, 3));  // between lines: the texture shows through
}

TEST_F(TextureOverlay, WithoutTheOverlayTheControlPictureIsTheTexture) {
    Make(SCTYPE_SPHERE, 17, 17);
    cs->SP[3][3] = true;
    TxCtrlPBmpUpdate(*cs);
    EXPECT_FALSE(TxCtrlPBmp.Image() == TxBmp.Image());
    DisplayMeshFlag = false;
    TxCtrlPBmpUpdate(*cs);
    EXPECT_TRUE(TxCtrlPBmp.Image() == TxBmp.Image());
    DisplayMeshFlag = true;
    TxCtrlPBmpUpdate(*cs);
    EXPECT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
}

TEST_F(TextureOverlay, RedrawingOnlyWhatChangedEqualsThePlainDrawing) {
    std::mt19937 random(7);
    for (auto [type, I, J] : {std::tuple{SCTYPE_SPHERE, 33, 33}, std::tuple{SCTYPE_PLANE, 65, 17},
                              std::tuple{SCTYPE_TORUS, 12, 9}, std::tuple{SCTYPE_CYLINDER, 5, 5}}) {
        Make(type, I, J);
        TPreviewModel model;
        TxCtrlPBmpUpdate(*cs);
        TextureUpdate(model);
        for (int round = 0; round < 8; ++round) {
            model.TextureDirty.clear();
            const int changes = round == 6 ? I * J : 1 + int(random() % 12);
            for (int k = 0; k < changes; ++k) {
                const int i = int(random() % I), j = int(random() % J);
                if (random() % 2)
                    cs->SP[i][j] = !cs->SP[i][j];
                else
                    cs->RP[i][j] = !cs->RP[i][j];
            }
            if (round == 2 || round == 4) CrI[random() % I] = TCrI(random() % 5);
            if (round == 3 || round == 4) CrJ[random() % J] = TCrI(random() % 5);
            if (round == 5) TxBaseBmpDraw(*cs);  // a new texture below the overlay
            TxCtrlPBmpUpdate(*cs);
            ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image()) << I << " x " << J << " round " << round;
            TextureUpdate(model);
            ASSERT_TRUE(model.Texture.Image() == TxCtrlPBmp.Image());
            if (round == 0 || round == 1) {
                // A few points changed: only the areas round them go to the preview.
                ASSERT_FALSE(model.TextureDirty.empty());
                for (const QRect& r : model.TextureDirty) EXPECT_LT(r.width() * r.height(), TxW * TxH) << round;
            }
        }
    }
}

// Changes of every point redraw the whole overlay, which is put together from kept layers and masks (on several
// threads from 1024 x 1024 pixels up).
TEST_F(TextureOverlay, WholeGridChangesEqualThePlainDrawing) {
    for (auto [type, I, J] : {std::tuple{SCTYPE_SPHERE, 33, 33}, std::tuple{SCTYPE_PLANE, 65, 17},
                              std::tuple{SCTYPE_TORUS, 12, 9}, std::tuple{SCTYPE_CYLINDER, 5, 5},
                              std::tuple{SCTYPE_SPHERE, 65, 65}}) {
        Make(type, I, J);
        TxSelectColor = 0xFFFF0000u;
        TxLockColor = 0xFF00FFFFu;
        TxCtrlPBmpUpdate(*cs);
        const auto all = [&](auto set) {
            for (int i = 0; i < I; ++i)
                for (int j = 0; j < J; ++j) set(i, j);
            TxCtrlPBmpUpdate(*cs);
            ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image()) << I << " x " << J;
        };
        all([&](int i, int j) { cs->SP[i][j] = true; });
        CrI[1] = crCurrent;  // the line and label layers change in strips
        all([&](int i, int j) { cs->RP[i][j] = true, cs->SP[i][j] = (i + j) % 2 == 0; });
        all([&](int i, int j) { cs->SP[i][j] = cs->RP[i][j] = false; });
        CrJ[0] = crSide1;
        all([&](int i, int j) { cs->SP[i][j] = true, cs->RP[i][j] = i % 3 == 0; });
        // Translucent dots and lines (blended where they cross) over a texture with translucent pixels.
        TxSelectColor = 0x80FF0000u;
        TxLockColor = 0x4000FFFFu;
        TxLineColor = 0x80C0C0C0u;
        TxCurrentColor = 0x60EF810Fu;
        CrJ[J / 2] = crNone;
        TxBmp.FillRect(0, 0, TxW / 2, TxH, 0x80123456u);
        all([&](int i, int j) { cs->SP[i][j] = (i + j) % 3 != 0, cs->RP[i][j] = j % 2 == 0; });
        all([&](int i, int j) { cs->SP[i][j] = !cs->SP[i][j]; });
    }
}

// A change of marks puts together only the pixels it touches, over what the old marks showed: every change between
// any two sets of marks (selecting every locked point among them) must still give the plain drawing, also with
// translucent colours and where labels lie over the dots. Groups draw nothing.
TEST_F(TextureOverlay, EveryChangeOfMarksEqualsThePlainDrawing) {
    const int I = 33, J = 33;
    Make(SCTYPE_SPHERE, I, J);
    for (int i = 0; i < I; ++i)
        for (int j = 0; j < J; ++j) cs->GP[i][j] = (i / 4) * 9 + j / 4;
    TxCtrlPBmpUpdate(*cs);
    // Marks 1 selected, 2 locked, 3 both, per point.
    const auto set = [&](auto marks) {
        for (int i = 0; i < I; ++i)
            for (int j = 0; j < J; ++j) {
                const int m = marks(i, j);
                cs->SP[i][j] = (m & 1) != 0;
                cs->RP[i][j] = (m & 2) != 0;
            }
        TxCtrlPBmpUpdate(*cs);
    };
    for (bool translucent : {false, true}) {
        if (translucent) {
            TxSelectColor = 0x80FF0000u;
            TxLockColor = 0x4000FFFFu;
        }
        for (int from = 0; from < 4; ++from)
            for (int to = 0; to < 4; ++to) {
                if (from == to) continue;
                set([&](int, int) { return from; });
                set([&](int, int) { return to; });
                ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image()) << from << " to " << to << " " << translucent;
            }
        // Neighbours changing in different ways.
        for (int step : {1, 2, 3, 1})
            for (int shift = 0; shift < 4; shift += step) {
                set([&](int i, int j) { return (i + 2 * j + shift) % 4; });
                ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image()) << step << " " << shift << " " << translucent;
            }
    }
}

TEST_F(TextureOverlay, ChangesMadeBehindTheOverlaysBackAreSeen) {
    Make(SCTYPE_SPHERE, 17, 17);
    TxCtrlPBmpUpdate(*cs);
    // The texture changed by someone else: the next update starts from it.
    TxBmp.SetPixel(5, 5, 0xFF123456u);
    TxCtrlPBmpUpdate(*cs);
    EXPECT_EQ(TxCtrlPBmp.Pixel(5, 5), 0xFF123456u);
    // The control picture itself overwritten: redrawn whole.
    TxCtrlPBmp.Clear(0);
    TxCtrlPBmpUpdate(*cs);
    EXPECT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
    // A new size.
    Make(SCTYPE_TORUS, 9, 33);
    TxCtrlPBmpUpdate(*cs);
    EXPECT_EQ(TxCtrlPBmp.Width(), 128);
    EXPECT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
}

// A texture picture of the grid's own size is read as it is (no resampling), with the resolution and colour space
// its file holds; most painting programs save 72 dots an inch. The overlay over it stays the plain drawing over a
// copy of the texture, and a change of marks is still composed, the quick way, rather than drawn whole.
TEST_F(TextureOverlay, ATextureReadWithItsOwnResolutionKeepsTheQuickWay) {
    using overlay_cache::LastUpdateWay;
    using overlay_cache::UpdateWay;
    QTemporaryDir dir;
    for (auto [format, dotsPerMeter] : {std::pair{"png", 2835}, std::pair{"jpeg", 2835}, std::pair{"png", 11811}}) {
        SCOPED_TRACE(std::string(format) + " " + std::to_string(dotsPerMeter));
        const int I = 33, J = 33;
        Make(SCTYPE_SPHERE, I, J);
        for (int i = 0; i < I; ++i)
            for (int j = 0; j < J; ++j) {
                cs->RP[i][j] = true;
                cs->GP[i][j] = (i / 4) * 9 + j / 4;
            }
        TxCtrlPBmpUpdate(*cs);
        Bitmap painted;
        painted.Assign(TxBmp);
        painted.FillRect(40, 40, 200, 100, 0xFF3366CCu);
        painted.SetDotsPerMeter(dotsPerMeter, dotsPerMeter);
        painted.Image().setColorSpace(QColorSpace::SRgb);
        const QString file = dir.filePath(QString("texture.") + format);
        painted.SaveWithPlatformCodec(file, format);
        Bitmap read;
        ASSERT_TRUE(read.LoadWithPlatformCodec(file));
        // The file's resolution (a JPEG file holds whole dots an inch), not the overlay's so far.
        const int resolution = read.DotsPerMeterX();
        ASSERT_NEAR(resolution, dotsPerMeter, 1);
        ASSERT_NE(resolution, TxCtrlPBmp.DotsPerMeterX());
        ASSERT_EQ(read.Width(), TxW);
        TxBaseBmp.Assign(read);  // what reading a texture of this size does
        TxBmp.Assign(TxBaseBmp);
        TxCtrlPBmpUpdate(*cs);
        EXPECT_EQ(LastUpdateWay(), UpdateWay::kComposedWhole);
        ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
        EXPECT_EQ(TxCtrlPBmp.DotsPerMeterX(), resolution);
        // Select All, then a few points let go.
        for (int i = 0; i < I; ++i)
            for (int j = 0; j < J; ++j) cs->SP[i][j] = true;
        TxCtrlPBmpUpdate(*cs);
        EXPECT_EQ(LastUpdateWay(), UpdateWay::kComposedChanges);
        ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
        cs->SP[3][4] = cs->SP[20][30] = false;
        TxCtrlPBmpUpdate(*cs);
        ASSERT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
    }
    // The resolution alone changed: what was drawn under the old one is drawn again.
    TxBmp.SetDotsPerMeter(3780, 3780);
    for (int i = 0; i < 33; ++i) cs->SP[i][0] = false;
    TxCtrlPBmpUpdate(*cs);
    EXPECT_EQ(LastUpdateWay(), UpdateWay::kComposedWhole);
    EXPECT_EQ(TxCtrlPBmp.DotsPerMeterX(), 3780);
    EXPECT_TRUE(TxCtrlPBmp.Image() == Plain().Image());
}

TEST_F(TextureOverlay, TextureUpdateHandsOverOnlyWhatChanged) {
    Make(SCTYPE_SPHERE, 33, 33);
    TxCtrlPBmpUpdate(*cs);
    TPreviewModel model;
    TextureUpdate(model);
    EXPECT_EQ(model.TextureVersion, 1u);
    ASSERT_EQ(model.TextureDirty.size(), 1u);
    EXPECT_EQ(model.TextureDirty[0], QRect(0, 0, 512, 512));
    EXPECT_TRUE(model.Texture.Image() == TxCtrlPBmp.Image());
    // The view uploads, empties the list and lets go of the picture.
    model.TextureDirty.clear();
    model.Texture = Bitmap();
    TextureUpdate(model);  // nothing changed
    EXPECT_EQ(model.TextureVersion, 1u);
    cs->SP[16][16] = true;  // centre (256.5, 256.5)
    TxCtrlPBmpUpdate(*cs);
    TextureUpdate(model);
    EXPECT_EQ(model.TextureVersion, 2u);
    ASSERT_EQ(model.TextureDirty.size(), 1u);
    EXPECT_TRUE(model.TextureDirty[0].contains(QRect(250, 250, 13, 13)));
    EXPECT_LE(model.TextureDirty[0].width(), 16);
    EXPECT_TRUE(model.Texture.Image() == TxCtrlPBmp.Image());
    // Another model has seen none of it: it gets everything.
    TPreviewModel other;
    TextureUpdate(other);
    EXPECT_EQ(other.TextureDirty[0], QRect(0, 0, 512, 512));
}

