#include "fileio/texture_files.h"

#include <algorithm>
#include <array>

#include <QFileInfo>
#include <QScopeGuard>

#include "engine/grid_setup.h"
#include "engine/sculpt_pane.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/output_names.h"
#include "fileio/sculpt_map.h"
#include "imaging/bitmapex.h"
#include "imaging/resample.h"
#include "platform/errors.h"
#include "platform/file_set.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

constexpr int kBackgroundSide = 511;

// Loads a picture file; false, with why, when it gives none: an empty result (a kind no reader knows, a file its
// reader does not take), a picture the platform's codecs refuse, and a name that is no file to read (the platform's
// codecs would open a named pipe and wait for good). Other errors (a file that cannot be opened) propagate.
bool LoadPicture(const QString& FileName, TFMXBitmapEx& picture, PictureRefusal& refusal) {
    refusal = PictureRefusal();
    if (!NotAFileReason(FileName).isEmpty()) return false;
    try {
        picture.LoadFromFileEx(FileName, 0);
    } catch (const PictureRefused& e) {
        refusal = e.Refusal();
        return false;
    }
    if (!picture.IsEmpty()) return true;
    refusal = EmptyPictureRefusal(FileName);
    return false;
}

}  // namespace

int BkBitmapFromFile(const QString& FileName, Bitmap& Picture, PictureRefusal* refusal) {
    PictureRefusal why;
    const auto keep = qScopeGuard([&] {
        if (refusal != nullptr) *refusal = why;
    });
    try {
        TFMXBitmapEx file;
        if (!LoadPicture(FileName, file, why)) return -1;
        FMXResample(file, kBackgroundSide, kBackgroundSide, rfLanczos3);
        IEBright(file);
        Picture.Assign(file);
        return 0;
    } catch (const std::exception&) {
        return -1;
    }
}

void IEBright(Bitmap& Picture) {
    static const auto table = [] {
        std::array<uint8_t, 256> t{};
        for (int c = 0; c < 256; ++c) t[c] = uint8_t(std::min(255, Round(c * 0.4 + 153)));
        return t;
    }();
    for (int y = 0; y < Picture.Height(); ++y) {
        uint8_t* px = Picture.ScanLine(y);
        for (int x = 0; x < Picture.Width(); ++x, px += 4)
            for (int k = 0; k < 3; ++k) px[k] = table[px[k]];
    }
}

void TxBaseBmpFromFile(const QString& FileName) {
    TFMXBitmapEx file;
    // An empty texture would leave the preview with pictures of the wrong size.
    if (PictureRefusal refusal; !LoadPicture(FileName, file, refusal))
        throw VortelError("\"" + FileName.toStdString() + "\" " + RefusalWords(refusal).toStdString() + ".");
    FMXResample(file, TxW, TxH, rfLanczos3);
    TxBaseBmp.Assign(file);
    TxBmp.Assign(TxBaseBmp);
}

bool DivTxLoad(const QString& FileName, Bitmap& Picture) {
    TFMXBitmapEx file;
    // A picture the platform's codecs refuse is an error here, as any other.
    if (!NotAFileReason(FileName).isEmpty()) return false;
    file.LoadFromFileEx(FileName, 0);
    if (file.IsEmpty()) return false;
    FMXResample(file, TxW, TxH, rfLanczos3);
    Picture.Assign(file);
    return true;
}

int32_t DivTxSave(const QString& Base, const QString& Ext, const QString& TexFile, int32_t CellsI, int32_t CellsJ) {
    Bitmap source;
    if (!(QFileInfo(TexFile).isFile() && DivTxLoad(TexFile, source))) source.Assign(TxBmp);
    const int W = source.Width(), H = source.Height();
    if (source.IsEmpty()) return 0;
    const int32_t n = DivTxBandCount(CellsI, CellsJ);
    const int side = DividedHorizontal ? H : W;
    Bitmap band;
    FileSet files;  // the bands replace their earlier files all together, or none of them does
    for (int32_t k = 0; k < n; ++k) {
        const int from = Round(double(side) * k / n), to = Round(double(side) * (k + 1) / n);
        if (to <= from) continue;
        const int bw = DividedHorizontal ? W : to - from, bh = DividedHorizontal ? to - from : H;
        band.SetSize(bw, bh);
        band.CopyRect(source, DividedHorizontal ? 0 : from, DividedHorizontal ? from : 0, bw, bh, 0, 0);
        for (int y = 0; y < bh; ++y) {
            uint8_t* px = band.ScanLine(y);
            for (int x = 0; x < bw; ++x) px[4 * x + 3] = 255;
        }
        QString name = DivTxBandName(Base, k + 1, Ext);
        BitmapToFile(name, band, true, &files);
    }
    files.Commit();
    return 0;
}

int32_t DivTxBandCount(int32_t CellsI, int32_t CellsJ) {
    if (CellsI <= 0 || CellsJ <= 0) return 0;
    const int32_t perPiece = kSculptMapCells / (DividedHorizontal ? CellsI : CellsJ);
    // A band of over 1024 cells across has no piece to match.
    return perPiece > 0 ? (DividedHorizontal ? CellsJ : CellsI) / perPiece : 0;
}

QString DivTxBandName(const QString& Base, int32_t k, const QString& Ext) {
    return Base + "-" + QString::fromStdString(FormatIntPadded(k, 2)) + Ext;
}

bool ViewLoadBkImg(TScBase& pane, const QString& FileName, PictureRefusal* refusal) {
    if (BkBitmapFromFile(FileName, pane.bgBitmap, refusal) != 0) return false;
    pane.isBitmap = true;
    pane.bkLoaded = true;
    return true;
}

}  // namespace vortel
