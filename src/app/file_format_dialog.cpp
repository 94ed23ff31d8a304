#include "app/file_format_dialog.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include "app/dialog_placement.h"
#include "app/main_window.h"

TFMXFileFormatDlg* FMXFileFormatDlg = nullptr;

TFMXFileFormatDlg::TFMXFileFormatDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("File Format"));
    setObjectName(QStringLiteral("FMXFileFormatDlg"));
    auto* label = new QLabel(QStringLiteral("File Format"), this);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    auto* last = new QPushButton(QStringLiteral("Last"), this);
    ok->setObjectName(QStringLiteral("OK"));
    cancel->setObjectName(QStringLiteral("Cancel"));
    last->setObjectName(QStringLiteral("Last"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(last, &QPushButton::clicked, this, [this] { BDefaultClick(); });

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(last);
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(ComboBox1);
    layout->addLayout(buttons);
}

void TFMXFileFormatDlg::SelectEntry(int index) {
    // An entry that cannot be chosen is never preselected: OK would choose it.
    if (Unavailable.contains(index)) index = 1;
    ComboBox1->setCurrentIndex(index >= 1 && index <= ComboBox1->count() ? index - 1 : -1);
}

void TFMXFileFormatDlg::BDefaultClick() { SelectEntry(DefIndex); }

int TFMXFileFormatDlg::Execute(const QString& Items, int def) {
    DefIndex = def;
    ComboBox1->clear();
    const QStringList list = Items.split(u'|');
    if (list.size() < 2) return -1;
    for (qsizetype k = 0; k + 1 < list.size(); k += 2) ComboBox1->addItem(list[k]);
    if (auto* model = qobject_cast<QStandardItemModel*>(ComboBox1->model()))
        for (int n : Unavailable)
            if (QStandardItem* item = model->item(n - 1)) item->setEnabled(false);
    SelectEntry(def);
    CentreOnMainWindow(*this);
    if (Ui().Modal(*this) != QDialog::Accepted) return -1;
    const int chosen = ComboBox1->currentIndex() + 1;
    return chosen >= 1 && !Unavailable.contains(chosen) ? chosen : -1;
}

void FMXFileFormatDlgCreate() {
    if (FMXFileFormatDlg != nullptr) return;
    FMXFileFormatDlg = new TFMXFileFormatDlg;
    // The fifth save format, Collada, has no writer in this version.
    FMXFileFormatDlg->Unavailable = {5};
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
    if (!Ui().SavePanel(MainFrm, panel)) return false;
    panel.FilterIndex = n;
    return true;
}
