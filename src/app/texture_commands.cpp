// The texture commands that write pictures, and the background picture of the editing pane.

#include <string_view>

#include <QFileInfo>

#include "app/main_window.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/output_names.h"
#include "fileio/texture_files.h"
#include "platform/cursors.h"

namespace vortel {

namespace {

const QString kSaveTextureFilter = QStringLiteral("PNG File|*.png|TGA File|*.tga");
// Every kind the picture files read.
const QString kBackgroundFilter = QStringLiteral("All File|*.jpg;*.jpeg;*.png;*.bmp;*.gif;*.tga;*.psd");

// The save panel starts at the texture file (folder and name) with its kind's entry.
void TexturePanelSet(TFilePanel& panel, const QString& title) {
    const QFileInfo info(TxtrFile);
    if (!TxtrFile.isEmpty()) panel.Folder = info.absolutePath();
    panel.FileName = TxtrFile.isEmpty() ? QString() : info.fileName();
    panel.Title = title;
    panel.Filter = kSaveTextureFilter;
    panel.FilterIndex = FileNameExtOf(TxtrFile).toUpper() == QStringLiteral(".TGA") ? 2 : 1;
}

// The file a texture save writes: PNG with the first entry of the filter, else as the name says (PNG for ".png",
// TGA for any other extension or none, which the picture writer turns into ".tga"). A name with that extension in
// another case ("t.PNG") is the file picked, and is kept.
QString TextureFileName(const QString& chosen, int filterIndex) {
    const bool png = filterIndex == 1 || FileNameExtOf(chosen).toUpper() == QStringLiteral(".PNG");
    return FileNameWithExt(chosen, png ? QStringLiteral(".png") : QStringLiteral(".tga"));
}

}  // namespace

void TMainFrm::ATextureSaveExecute() {
    TexturePanelSet(SaveDialog1, QStringLiteral("Save Texture"));
    // The question is asked about the very file that is written, after its check: by the panel when that file was
    // chosen, else here.
    SaveDialog1.Confirm = [this](const QString& chosen, int filterIndex) {
        const QString name = TextureFileName(chosen, filterIndex);
        return PanelConfirm(chosen, name, FileNamesNewEach({name}));
    };
    replaceAgreed_.clear();
    const bool chosen = Ui().SavePanel(SaveDialog1);
    SaveDialog1.Confirm = nullptr;
    if (!chosen) return;
    QString name = TextureFileName(SaveDialog1.FileName, SaveDialog1.FilterIndex);
    if (!SaveConfirm(FileNamesNewEach({name}), name)) return;
    FileNameNewClear();
    {
        TBusyCursor busy;
        BitmapToFile(name, TxBmp, true);
    }
    FileNameNewDlg();
    TxtrFile = name;
}

void TMainFrm::ATextureDivSaveExecute() {
    TexturePanelSet(SaveDialog1, QStringLiteral("Save Divided TexTures"));
    const int cellsI = TheSculpt.CPMaxI - 1, cellsJ = TheSculpt.CPMaxJ - 1;
    // The bands as they will be written (numbered with replacing off).
    const auto bandsOf = [&](const QString& chosen, int filterIndex) {
        const QString base = FileNameStripExt(chosen);
        const QString ext = filterIndex == 1 ? QStringLiteral(".png") : QStringLiteral(".tga");
        QStringList bands;
        for (int k = 1; k <= DivTxBandCount(cellsI, cellsJ); ++k) bands << DivTxBandName(base, k, ext);
        return FileNamesNewEach(bands);
    };
    // The bands are looked at when the panel's name is chosen; the file chosen is none of them, so the question
    // comes after.
    SaveDialog1.Confirm = [&](const QString& chosen, int filterIndex) {
        return PanelConfirm(chosen, chosen, bandsOf(chosen, filterIndex), false);
    };
    replaceAgreed_.clear();
    const bool chosen = Ui().SavePanel(SaveDialog1);
    SaveDialog1.Confirm = nullptr;
    if (!chosen) return;
    const QString base = FileNameStripExt(SaveDialog1.FileName);
    const QString ext = SaveDialog1.FilterIndex == 1 ? QStringLiteral(".png") : QStringLiteral(".tga");
    // A band that may not be replaced stops the save before any question; one question names every band that would
    // be replaced. With replacing off, every band that exists gets a numbered name instead.
    if (!SaveConfirm(bandsOf(SaveDialog1.FileName, SaveDialog1.FilterIndex), SaveDialog1.FileName)) return;
    FileNameNewClear();
    {
        TBusyCursor busy;
        DivTxSave(base, ext, TxtrFile, cellsI, cellsJ);
    }
    FileNameNewDlg();
}

void TMainFrm::AViewBackgroundLoadExecute() {
    if (ScPage == nullptr) return;
    OpenDialog1FileNameSet(BkgdFile);
    OpenDialog1.Filter = kBackgroundFilter;
    OpenDialog1.FilterIndex = 1;
    const std::string_view name = CrPage < PageNames.size() ? PageNames[CrPage] : std::string_view();
    const QString page = QString::fromLatin1(name.data(), qsizetype(name.size()));
    OpenDialog1.Title = QStringLiteral("Load ") + page + QStringLiteral(" Background Picture");
    if (!Ui().OpenPanel(OpenDialog1)) return;
    const QString file = OpenDialog1.FileName;
    bool loaded = false;
    PictureRefusal refusal;
    {
        TBusyCursor busy;
        loaded = ViewLoadBkImg(*ScPage, file, &refusal);
    }
    if (!loaded) {
        // The earlier picture stays; the user learns why nothing changed.
        Ui().Message(u'"' + QFileInfo(file).fileName() + "\" " + RefusalWords(refusal) + '.');
        return;
    }
    EPageDisp1(false);
    BkgdFile = file;
}

}  // namespace vortel
