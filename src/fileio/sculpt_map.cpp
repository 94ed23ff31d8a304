#include "fileio/sculpt_map.h"

#include <algorithm>
#include <vector>

#include <QFileInfo>
#include <QStringList>

#include "engine/grid_setup.h"
#include "engine/preview_mesh.h"
#include "engine/settings_values.h"
#include "fileio/output_names.h"
#include "imaging/bitmapex.h"
#include "platform/file_set.h"
#include "platform/numbers.h"
#include "platform/platform_utils.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

const char* const kFixedRegion = "<0.0,0.0,0.0>:<1.0,1.0,1.0>";

std::string Triple(const TDbl3D& v) {
    return "<" + FormatFixed(v[0], 8) + "," + FormatFixed(v[1], 8) + "," + FormatFixed(v[2], 8) + ">";
}

uint8_t ClampByte(int64_t v) { return static_cast<uint8_t>(std::clamp<int64_t>(v, 0, 255)); }

// One piece of a split map: its first column and row and its point counts.
struct TPiece {
    int32_t I0, J0, NI, NJ;
};

// Pieces of 1024 cells sharing their border row or column. The last one is cut short at the grid's edge when the
// piece size does not divide the grid (possible for grids read from XML), so no point outside the grid is read.
std::vector<TPiece> Pieces(const TCS& CS) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    std::vector<TPiece> pieces;
    if (DividedHorizontal) {
        const int32_t Hp = kSculptMapCells / (I - 1) + 1;
        for (int32_t J0 = 0; J0 < J - 1; J0 += Hp - 1) pieces.push_back({0, J0, I, std::min(Hp, J - J0)});
    } else {
        const int32_t Wp = kSculptMapCells / (J - 1) + 1;
        for (int32_t I0 = 0; I0 < I - 1; I0 += Wp - 1) pieces.push_back({I0, 0, std::min(Wp, I - I0), J});
    }
    return pieces;
}

void NewPicture(Bitmap& picture, int32_t width, int32_t height) {
    picture.SetSize(width, height);
    // Every pixel is painted opaque afterwards; the transparent start only matters while painting.
    picture.Clear(SculptTransparent ? 0x00000000u : 0xFF000000u);
}

// The grid size a picture shape stands for (width : height exactly 1, 4, 16 or 64 to one, or the reverse).
bool GridFromShape(int W, int H, int32_t& I, int32_t& J) {
    const int64_t w = W, h = H;
    if (w <= 0 || h <= 0) return false;
    if (w == h) I = 33;
    else if (w == 4 * h) I = 65;
    else if (w == 16 * h) I = 129;
    else if (w == 64 * h) I = 257;
    else if (h == 4 * w) I = 17;
    else if (h == 16 * w) I = 9;
    else if (h == 64 * w) I = 5;
    else return false;
    J = kSculptMapCells / (I - 1) + 1;
    return true;
}

// The grid of a sculpt map of W x H pixels and its step s (pixels a cell): its shape must be one of the table's and
// the step 2, 4, 8 or 16.
bool SculptMapGrid(int W, int H, int32_t& I, int32_t& J, int32_t& s) {
    if (!GridFromShape(W, H, I, J) || W % (I - 1) != 0) return false;
    s = W / (I - 1);
    return s == 2 || s == 4 || s == 8 || s == 16;
}

}  // namespace

uint8_t F256(double v) { return ClampByte(F256I(v)); }

uint8_t D256(double v, double max, double min) {
    if (max == min) return 127;
    return ClampByte(Round((v - min) / (max - min) * (MaximizeWithSymmetry ? 254 : 255)));
}

double D3ToE3(double v) { return (v + 0.9921875) / 1.9921875 - 0.5; }

TAlphaColor RenderRGB(const TDbl3D& p) { return FMXRGB(F256(p[0]), F256(p[1]), F256(p[2])); }

TAlphaColor MRenderRGB(const TDbl3D& p, const TDbl3D& Max, const TDbl3D& Min) {
    return FMXRGB(D256(p[0], Max[0], Min[0]), D256(p[1], Max[1], Min[1]), D256(p[2], Max[2], Min[2]));
}

void MaxSct(const TDbl3D& Max, const TDbl3D& Min, std::string& region) {
    const double e0 = D3ToE3(0);
    TDbl3D centre{}, size{};
    for (int c = 0; c < 3; ++c) {
        const double a = (D3ToE3(Max[c]) - e0) * ObjectSize[c];
        const double b = (D3ToE3(Min[c]) - e0) * ObjectSize[c];
        if (MaximizeWithSymmetry) {
            centre[c] = (0.9921875 * a + b) / 1.9921875;
            size[c] = (a - b) / 1.984375 * 1.9921875;
        } else {
            centre[c] = (a + b) / 2;
            size[c] = a - b;
        }
    }
    region = Triple(centre) + ":" + Triple(size);
}

void CPRender(Bitmap& Picture, int32_t PS, int32_t I0, int32_t J0, int32_t NI, int32_t NJ, const TCS& CS,
              std::string& region) {
    const int32_t h = PS / 2;
    TDbl3D Max{}, Min{};
    if (AutoMaximize) {
        CPMaxMin(CS.CP, I0, J0, NI, NJ, Max, Min);
        MaxSct(Max, Min, region);
    } else {
        region = kFixedRegion;
    }
    // The squares of PS + 1 pixels centred on each point, painted in order, leave pixel p with the colour of point
    // (p + h) div PS; the colours are worked out once per point, then the pixels filled.
    std::vector<TAlphaColor> colours(size_t(NI) * NJ);
    for (int32_t k = 0; k < NJ; ++k)
        for (int32_t l = 0; l < NI; ++l) {
            const TDbl3D& p = CS.CP[I0 + l][J0 + NJ - 1 - k];
            colours[size_t(k) * NI + l] = AutoMaximize ? MRenderRGB(p, Max, Min) : RenderRGB(p);
        }
    const int W = Picture.Width(), H = Picture.Height();
    for (int y = 0; y < H; ++y) {
        const int32_t k = std::min((y + h) / PS, NJ - 1);
        auto* row = reinterpret_cast<uint32_t*>(Picture.ScanLine(y));
        for (int x = 0; x < W; ++x) row[x] = PixelWord(colours[size_t(k) * NI + std::min((x + h) / PS, NI - 1)]);
    }
    region += ":<0.0,0.0,0.0>:" + FCPType(CS, I0, J0, NI, NJ);
}

QString FileNameNum(const QString& FileName, int32_t n) {
    return FileNameStripExt(FileName) + "-" + QString::fromStdString(FormatIntPadded(n, 2)) + FileNameExtOf(FileName);
}

namespace {

bool OnePicture(const TCS& CS) { return int64_t(CS.CPMaxI - 1) * (CS.CPMaxJ - 1) <= kSculptMapCells; }

}  // namespace

QStringList CPSaveToTGANames(const TCS& CS, const QString& FileName) {
    if (OnePicture(CS)) return {BitmapFileName(FileName)};
    QStringList names;
    for (size_t n = 1; n <= Pieces(CS).size(); ++n) names << BitmapFileName(FileNameNum(FileName, int32_t(n)));
    if (OutputTextForPELMA) names << FileNameStripExt(FileName) + ".txt";
    return names;
}

void CPSaveToTGA(const TCS& CS, QString& FileName) {
    const int32_t PS = TgaSize / 32;
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    Bitmap picture;
    std::string region;
    if (OnePicture(CS)) {
        NewPicture(picture, PS * (I - 1), PS * (J - 1));
        CPRender(picture, PS, 0, 0, I, J, CS, region);
        BitmapToFile(FileName, picture, true);
        return;
    }
    // The pieces and their region text replace their earlier files all together, or none of them does.
    FileSet files;
    QStringList lines;
    int32_t n = 0;
    for (const TPiece& piece : Pieces(CS)) {
        NewPicture(picture, PS * (piece.NI - 1), PS * (piece.NJ - 1));
        CPRender(picture, PS, piece.I0, piece.J0, piece.NI, piece.NJ, CS, region);
        QString name = FileNameNum(FileName, ++n);
        BitmapToFile(name, picture, true, &files);
        lines << QFileInfo(name).completeBaseName() + ":" + QString::fromStdString(region);
    }
    if (OutputTextForPELMA) files.AddLines(FileNameNew(FileName, ".txt"), lines);
    files.Commit();
}

void RgbToDblVectorN(TAlphaColor c, TDbl3D& p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    p = {(128 - g) / 128.0, (128 - r) / 128.0, (128 - b) / 128.0};
}

void RgbToDblVectorS(TAlphaColor c, TDbl3D& p) {
    const int r = (c >> 16) & 0xFF, g = (c >> 8) & 0xFF, b = c & 0xFF;
    p = {(r - 127) / 128.0, (g - 127) / 128.0, (b - 127) / 128.0};
}

TReadResult CSLoadFromBitmap(TCS& CS, const QString& FileName, int32_t hint) {
    const auto fallBack = [&](const QString& reason) {
        CSInit32(CS);
        return TReadResult::NoSculpt(reason);
    };
    const QString noPicture = QStringLiteral("It holds no picture that can be read.");
    const QString noSculptMapSize = QStringLiteral("Its picture's size is not that of a sculpt map.");
    // The size first, from the header: a picture of no sculpt map's size is refused before it is decoded, so that a
    // large one costs no memory.
    QSize size;
    try {
        size = PictureFileSize(FileName);
    } catch (const std::exception&) {
        return fallBack(noPicture);
    }
    int32_t I = 0, J = 0, s = 0;
    if (!size.isValid()) return fallBack(noPicture);
    if (!SculptMapGrid(size.width(), size.height(), I, J, s)) return fallBack(noSculptMapSize);

    Bitmap picture;
    PictureRefusal refusal;
    const int kind = BitmapFromFile(FileName, picture, &refusal);
    // A sound picture too large or too costly to read is told as such, not as a broken file.
    if (kind < 0) return fallBack("It " + RefusalWords(refusal) + ".");
    if (picture.IsEmpty()) return fallBack("It " + RefusalWords(EmptyPictureRefusal(FileName)) + ".");
    const int W = picture.Width(), H = picture.Height();
    if (!SculptMapGrid(W, H, I, J, s)) return fallBack(noSculptMapSize);

    CS.CPMaxI = I;
    CS.CPMaxJ = J;
    ARSet(CS);
    const auto decode = kind == 1 ? RgbToDblVectorN : RgbToDblVectorS;
    for (int32_t k = 0; k < J; ++k) {
        const int y = k == 0 ? 0 : k * s - 1;
        for (int32_t i = 0; i < I; ++i) {
            const int x = i == I - 1 ? W - 1 : i * s;
            decode(picture.Pixel(x, y), CS.CP[i][J - 1 - k]);
        }
    }
    CS.ScType = FSCType(CS, hint);
    CSMarge(CS, (I - 1) / 2);
    return TReadResult::Read();
}

}  // namespace vortel
