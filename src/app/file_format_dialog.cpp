/*
 * Offers the descriptions of a file panel's filter in a modal list, then, in FMXSaveDlgExecute,
 * runs the save panel with the chosen entry. The chooser is one shared instance, made on first
 * use. Entries are 1-based both in and out, and -1 means no choice.
 */
#include "app/file_format_dialog.h"

#include <QComboBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "app/dialog_placement.h"
#include "app/main_window.h"
#include "app/ui_services.h"

namespace vortel {

// The shared instance: made by FMXFileFormatDlgCreate, deleted and reset by FMXFileFormatDlgFree.
TFMXFileFormatDlg* FMXFileFormatDlg = nullptr;

TFMXFileFormatDlg::TFMXFileFormatDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("File Format"));
    setObjectName(QStringLiteral("FMXFileFormatDlg"));
    auto* label = new QLabel(QStringLiteral("File Format"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    label->setBuddy(ComboBox1);  // it names the list to a screen reader
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ComboBox1);
    layout->addLayout(
        DialogButtons(*this, QStringLiteral("Last"), QStringLiteral("Last"), [this] { BDefaultClick(); }));
}

void TFMXFileFormatDlg::SelectEntry(int index) {
    // Converts a 1-based entry to the list's 0-based index; an entry out of range clears the
    // selection, e.g. 3 with two items gives -1.
    ComboBox1->setCurrentIndex(index >= 1 && index <= ComboBox1->count() ? index - 1 : -1);
}

// The "Last" button goes back to the entry that Execute was given.
void TFMXFileFormatDlg::BDefaultClick() { SelectEntry(DefIndex); }

int TFMXFileFormatDlg::Execute(const QString& Items, int def) {
    DefIndex = def;
    ComboBox1->clear();
    // "Text|*.txt|Image|*.png" splits into four parts; the descriptions sit at the even positions,
    // and a trailing unpaired part is skipped.
    const QStringList list = Items.split(u'|');
    // Fewer than two parts hold no description and pattern pair, so -1 comes back without showing
    // the dialog.
    if (list.size() < 2) return -1;
    for (qsizetype k = 0; k + 1 < list.size(); k += 2) ComboBox1->addItem(list[k]);
    SelectEntry(def);
    CentreOnMainWindow(*this);
    if (ShellUi().Modal(*this) != QDialog::Accepted) return -1;
    const int chosen = ComboBox1->currentIndex() + 1;
    // An accepted dialog with no selection gives 0, reported as -1.
    return chosen >= 1 ? chosen : -1;
}

void FMXFileFormatDlgCreate() {
    if (FMXFileFormatDlg != nullptr) return;
    FMXFileFormatDlg = new TFMXFileFormatDlg;
}

void FMXFileFormatDlgFree() {
    delete FMXFileFormatDlg;
    FMXFileFormatDlg = nullptr;
}

bool FMXSaveDlgExecute(TFilePanel& panel) {
    FMXFileFormatDlgCreate();
    const int n = FMXFileFormatDlg->Execute(panel.Filter, panel.FilterIndex);
    if (n == -1) return false;
    // The panel shows the chosen format's entry; the chooser's choice is what counts.
    panel.FilterIndex = n;
    if (!Ui().SavePanel(panel)) return false;
    // Written again after the panel, so the caller reads the chooser's choice whatever the panel
    // left there.
    panel.FilterIndex = n;
    return true;
}

}  // namespace vortel
