// The main window's open and save roads: which reader or writer runs for a file, what the user is asked, and what is
// refreshed afterwards.

#include <exception>
#include <memory>
#include <utility>

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>

#include "app/collada_dialog.h"
#include "app/file_format_dialog.h"
#include "app/guard.h"
#include "app/main_window.h"
#include "engine/grid_setup.h"
#include "engine/selection.h"
#include "engine/settings_values.h"
#include "engine/texture_overlay.h"
#include "engine/texture_pictures.h"
#include "fileio/collada_export.h"
#include "fileio/lathe_template.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "fileio/sculpt_map.h"
#include "fileio/texture_files.h"
#include "fileio/xml_object.h"
#include "platform/cursors.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

QString NameOnly(const QString& fileName) { return QFileInfo(fileName).fileName(); }

// What the user is told when a file gives no sculpt: the file's name (a folder's even with a closing slash) and the
// reason.
QString CannotOpen(const QString& fileName, const QString& reason) {
    return QStringLiteral("Cannot open \"%1\". %2").arg(NameOnly(QDir::cleanPath(fileName)), reason);
}

const QString kOpenSculptFilter = QStringLiteral(
    "All File|*.tga;*.bmp;*.jpg;*.png;*.obj;*.xml|BMP File|*.bmp|TGA File|*.tga|JPEG File|*.jpg|PNG File|*.png|"
    "OBJ File|*.obj|MOLVEN XML File|*.xml|VORTEL Template|*.txt");
const QString kSaveSculptFilter = QStringLiteral(
    "TGA File|*.tga|OBJ File(Mesh of Triangles)|*.obj|OBJ File(Mesh of Quadrangles)|*.obj|XML File|*.xml|"
    "Collada File|*.dae");
const QString kOpenTextureFilter = QStringLiteral(
    "All File|*.tga;*.bmp;*.jpg;*.png;*.psd|BMP File|*.bmp|TGA File|*.tga|JPEG File|*.jpg|PNG File|*.png|"
    "Photoshop PSD File|*.psd");

// The three texture pictures, shared (not copied) until one of them is drawn on.
struct TexturePictures {
    Bitmap base, texture, control;
};

// A reader sizes the size-derived values and the texture pictures (ARSet) for the grid it reads: after a read that
// gave no sculpt, they are put back as they were for the sculpt.
void SizeValuesPutBack(const TexturePictures& kept) {
    TxBaseBmp.Assign(kept.base);
    TxBmp.Assign(kept.texture);
    TxCtrlPBmp.Assign(kept.control);
    ARSet(TheSculpt);  // the pictures have the sculpt's size again, so they keep their pixels
}

// Reads a sculpt file into `read` by its extension (ext upper-cased): every other extension is a sculpt-map picture.
TReadResult ReadSculpt(TCS& read, const QString& fileName, const QString& ext, QString& materialFile) {
    if (ext == ".OBJ") return CSLoadFromOBJ(read, fileName, materialFile, -1);
    if (ext == ".XML") return CSLoadFromXML(read, fileName, true);
    if (ext == ".TXT") return CSLoadFromTXT(read, fileName);
    return CSLoadFromBitmap(read, fileName, 0);
}

}  // namespace

void TMainFrm::OpenDialog1Set() { SaveDialog1.AskOverwrite = FileOverWrite; }

void TMainFrm::OpenDialog1FileNameSet(const QString& fileName) {
    const QFileInfo info(fileName);
    if (fileName.isEmpty() || !info.isFile()) return;
    OpenDialog1.Folder = info.absolutePath();
    OpenDialog1.FileName = info.fileName();
}

bool TMainFrm::StLoad(const QString& fileName) {
    // Every road that opens a sculpt (the panel, the command line, a drop) comes this way: a name that is gone or is
    // no file (a folder, a named pipe, a device) is told so and never opened, which for a pipe would wait for good.
    if (const QString reason = NotAFileReason(fileName); !reason.isEmpty()) {
        Ui().Message(CannotOpen(fileName, reason));
        return false;
    }
    const QString ext = FileNameExtOf(fileName).toUpper();
    QString fault;                       // why the file gives no sculpt
    std::exception_ptr textureFault;     // the OBJ's texture that could not be read
    {
        // Nothing waits for the user under the busy cursor: messages come after this block.
        TBusyCursor busy;
        // The file is read into a copy; the sculpt, its texture and the status bar change only when it gives one.
        auto read = std::make_unique<TCS>();
        CSCopyGrid(TheSculpt, *read);
        QString materialFile;
        {
            const TexturePictures kept{TxBaseBmp, TxBmp, TxCtrlPBmp};
            try {
                const TReadResult result = ReadSculpt(*read, fileName, ext, materialFile);
                // The user is told which file gives no sculpt, and why.
                if (!result.Ok()) fault = CannotOpen(fileName, result.Reason());
            } catch (...) {
                SizeValuesPutBack(kept);
                throw;
            }
            if (!fault.isEmpty()) SizeValuesPutBack(kept);
        }
        if (fault.isEmpty()) {
            CSCopyGrid(*read, TheSculpt);
            if (ext == ".OBJ") {
                // The sculpt is read: a texture that cannot be read is reported, and the sculpt opens with the
                // generated texture rather than being dropped half-opened.
                try {
                    QString texture;
                    if (!materialFile.isEmpty() && QFileInfo(materialFile).isFile())
                        GetTxFileFromMTL(materialFile, texture);
                    if (!texture.isEmpty() && QFileInfo(texture).isFile())
                        TxLoad(texture, false);
                    else
                        TxInit();
                } catch (...) {
                    textureFault = std::current_exception();
                    TxInit();
                }
            } else {
                if (ext == ".XML") TrackBarXYZSet(true);
                TxInit();
            }
            CSBackup(TheSculpt);
            StatusbarLabel2->setText(QStringLiteral("Sculpted Prim:") + NameOnly(fileName));
            EPageInit();
            isMesh = true;
            ScTypeDisp();
        }
    }
    if (textureFault) ReportException(textureFault);
    if (!fault.isEmpty()) Ui().Message(fault);
    return fault.isEmpty();
}

void TMainFrm::StLoadEx(const QString& fileName) {
    if (!StLoad(fileName)) return;
    SclpFile = fileName;
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    SculptSavedSet();
    TabControl1Change();
}

QString TMainFrm::SaveName(const QString& fileName, int format) {
    static const char* const kExtensions[] = {".tga", ".obj", ".obj", ".xml", ".dae"};
    if (format < 1 || format > 5) return fileName;
    // A name that has the format's extension in another case is the file the user picked, and is kept.
    return FileNameWithExt(fileName, QLatin1String(kExtensions[format - 1]));
}

QStringList TMainFrm::SaveFiles(const QString& name, int format) {
    switch (format) {
    case 1: return FileNamesNewEach(CPSaveToTGANames(TheSculpt, name));
    case 2:
    case 3: return FileNamesNewEach(CSSaveToOBJNames(name));
    case 4: return FileNamesNewEach({name});
    case 5: return ColladaFileNames(name).All();  // with the options as they stand
    default: return {};
    }
}

bool TMainFrm::PanelConfirm(const QString& chosen, const QString& name, const QStringList& files, bool ask) {
    replaceAgreed_.clear();
    OverWriteCheck(files, name);
    // The panel asks, as a panel does, when the file chosen is there and is one the save writes; else the save asks
    // after the panel (a Collada export after its options).
    if (!ask || !files.contains(chosen) || !QFileInfo::exists(chosen)) return true;
    if (!OverWriteFilesDlg(files, name)) return false;
    replaceAgreed_ = files;
    return true;
}

bool TMainFrm::SavePanelConfirm(const QString& chosen) {
    const int format = SaveDialog1.FilterIndex;  // the format chooser's, which the save keeps
    const QString name = SaveName(chosen, format);
    if (format == 5) {
        replaceAgreed_.clear();
        ColladaCheck(name);
        return true;
    }
    return PanelConfirm(chosen, name, SaveFiles(name, format));
}

void TMainFrm::ColladaCheck(const QString& name) {
    OverWriteCheck({}, name);
    CheckNameLengths(SaveFiles(name, 5), name);
}

bool TMainFrm::SaveConfirm(const QStringList& files, const QString& name) {
    // The save panel asked about these very files a moment ago: the same question is not asked twice.
    if (std::exchange(replaceAgreed_, QStringList()) == files && !files.isEmpty()) {
        OverWriteCheck(files, name);
        return true;
    }
    return OverWriteFilesDlg(files, name);
}

void TMainFrm::StSave(const QString& fileName) {
    FileNameNewClear();
    QString name = SaveName(fileName, StType);
    // Save Last repeats this very save, whatever became of it (written, declined or failed): its format is StType,
    // its name the one settled here.
    const auto remember = qScopeGuard([&] { SclpFile = name; });
    bool written = false;  // a writer ran to its end: the sculpt is saved
    // Refuses a file of the save that cannot be put in place or named (the name chosen first), before any question;
    // asks once before replacing the files the save writes; then writes under the busy cursor.
    const auto write = [&](const auto& writer) {
        if (!SaveConfirm(SaveFiles(name, StType), name)) return;
        TBusyCursor busy;
        writer();
        written = true;
    };
    switch (StType) {
    case 1:
        write([&] { CPSaveToTGA(TheSculpt, name); });
        break;
    case 2:
    case 3:
        write([&] { CSSaveToOBJ(TheSculpt, name, StType == 2); });
        break;
    case 4:
        write([&] {
            // Numbered as every other writer's files are when replacing is off, so no file is replaced unasked.
            const QString file = FileNameNew(name, QStringLiteral(".xml"));
            CSSaveToXML(TheSculpt, file);
            name = file;
        });
        break;
    case 5: {
        // The options decide which files the export writes, so they come next; then every file is checked, and one
        // question names every file that would really be replaced.
        replaceAgreed_.clear();
        ColladaCheck(name);
        if (!ColladaDlg->Execute()) break;
        const TColladaFiles files = ColladaFileNames(name);
        if (!OverWriteFilesDlg(files.All(), name)) break;
        name = files.Base + FileNameExtOf(name);
        TBusyCursor busy;
        CSSaveToCollada(TheSculpt, files);  // all of its files or none: a failure has no renames to report
        written = true;
        break;
    }
    default:
        break;
    }
    if (written) SculptSavedSet();
    FileNameNewDlg();
}

void TMainFrm::TxLoad(const QString& fileName, bool flag) {
    Q_UNUSED(flag);  // the pane shows the texture only on a texture page, which this window does not have
    TBusyCursor busy;
    TxBaseBmpFromFile(fileName);
    TxLoaded = true;
    TxCtrlPBmpUpdate(TheSculpt);
    StatusbarLabel3->setText(QStringLiteral("Texture:") + NameOnly(fileName));
    TxtrFile = fileName;
    isTxPaint = true;
}

void TMainFrm::AFileLoadExecute() {
    OpenDialog1FileNameSet(SclpFile);
    OpenDialog1.Title = QStringLiteral("Load Sculped Prim Texture");
    OpenDialog1.Filter = kOpenSculptFilter;
    if (Ui().OpenPanel(OpenDialog1)) StLoadEx(OpenDialog1.FileName);
}

void TMainFrm::AFileSaveExecute() {
    if (ViewLevel != 1)
        Ui().Message(QStringLiteral("View Level is not Near.\rPlease set View Level to Near and check the global "
                                          "image of a sculpted Prim saved."),
                     TMsgKind::Warning);
    if (!SclpFile.isEmpty()) {
        const QFileInfo info(SclpFile);
        SaveDialog1.Folder = info.absolutePath();
        SaveDialog1.FileName = FileNameStripExt(info.fileName());
    } else {
        SaveDialog1.FileName.clear();
    }
    SaveDialog1.Title = QStringLiteral("Save Sclpted Prims");
    SaveDialog1.Filter = kSaveSculptFilter;
    SaveDialog1.FilterIndex = FilterIndex;
    // The panel's question about a file chosen is the save's own, after the save's look at every file it writes.
    SaveDialog1.Confirm = [this](const QString& chosen, int) { return SavePanelConfirm(chosen); };
    replaceAgreed_.clear();
    const bool chosen = FMXSaveDlgExecute(SaveDialog1);
    SaveDialog1.Confirm = nullptr;
    if (!chosen) return;
    // The format goes with the name StSave settles, also when the save fails: Save Last repeats the save as asked.
    StType = SaveDialog1.FilterIndex;
    FilterIndex = StType;
    StSave(SaveDialog1.FileName);
}

void TMainFrm::AFileSaveLastExecute() {
    if (StType >= 0) StSave(SclpFile);
}

void TMainFrm::ATextureLoadExecute() {
    OpenDialog1FileNameSet(TxtrFile);
    OpenDialog1.Title = QStringLiteral("Load Texture");
    OpenDialog1.Filter = kOpenTextureFilter;
    if (Ui().OpenPanel(OpenDialog1)) TxLoad(OpenDialog1.FileName, true);
}

void TMainFrm::Layout3DragDrop(const QStringList& files) {
    if (files.size() == 1) StLoadEx(files.front());
}

}  // namespace vortel
