// The main window's commands that open the New, Setup and version dialogs, and the making of the dialogs.

#include <QLabel>

#include "app/about_dialog.h"
#include "app/collada_dialog.h"
#include "app/dialog_placement.h"
#include "app/main_window.h"
#include "app/mirror_dialog.h"
#include "app/new_dialog.h"
#include "app/setup_dialog.h"
#include "app/ui_services.h"
#include "engine/grid_setup.h"
#include "engine/preview_mesh.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"

namespace vortel {

namespace {

const QString kRebootQuestion = QStringLiteral("A setup of the tab display was updated.\r\nA reboot is required.");

}  // namespace

void TMainFrm::CreateDialogs() {
    NewDlg = new TNewDlg(this);
    AboutDlg = new TAboutDlg(this);
    SetupDlg = new TSetupDlg(this);
    MirrorDlg = new TMirrorDlg(this);
    ColladaDlg = new TColladaDlg(this);
}

void TMainFrm::AFileNewExecute() {
    if (!NewDlg->Execute(TheSculpt.ScType, TheSculpt.CPMaxI - 1, TheSculpt.CPMaxJ - 1)) return;
    // StInit also resets the editor for the new grid and draws the generated texture.
    StInit(static_cast<TScType>(NewDlg->SType), NewDlg->SWidth, NewDlg->SHeight);
    if (!UBufSet(UBuf, TheSculpt)) Ui().Message(QString::fromUtf8(kUBufSetFailedMessage));
    TabControl1Change();
}

void TMainFrm::AFileSetupExecute() {
    const bool dividedBefore = DividedHorizontal;
    const bool panesBefore = ThreePanesDisplay;
    const bool simplifiedBefore = SimplifiedDisplay;
    SetupDlg->Execute();

    // What the window does after the dialog, confirmed or not.
    DispSet();
    OpenDialog1Set();
    PenColor = PenColors[0];
    if (ThreePanesDisplay != panesBefore) {
        if (Ui().Question(kRebootQuestion, TMsgButtons::OkCancel, TMsgResult::Ok) == TMsgResult::Ok) {
            // The program ends here and keeps the new settings. When the closing is cancelled (the question about
            // unsaved work), the window stays and follows its new settings like after any Setup.
            if (close()) return;
        } else {
            ThreePanesDisplay = panesBefore;
        }
    }
    ScrollBarSet();
    if (DividedHorizontal != dividedBefore) {
        const int width = TxW, height = TxH;
        ARSet(TheSculpt);
        // The generated texture shows the split; a picture the user loaded stays while its size stays.
        if (!TxLoaded || TxW != width || TxH != height) TxInit();
        EPageDisp1(false);
    } else if (SimplifiedDisplay != simplifiedBefore) {
        Image1Update();
    }
    CSToMesh(TheSculpt, Mesh1);
    isMesh = true;
}

void TMainFrm::AHelpAboutExecute() {
    CentreOnMainWindow(*AboutDlg);
    ShellUi().Modal(*AboutDlg);
}

}  // namespace vortel
