#include "app/new_dialog.h"

#include <algorithm>

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "app/dialog_placement.h"
#include "app/ui_services.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

constexpr int kCellBudget = 1024;  // grid cells in one sculpt-map picture
constexpr int kMaxCells = 256;     // cells a side

const QStringList kWidths = {"16", "32", "64"};
const QStringList kHeights = {"4", "8", "16", "32", "64", "128", "256"};

// The box's text as a whole number; fallback when it is none.
int CellsOf(const QString& text, int fallback) {
    int32_t v = 0;
    return ParseInt(text.toStdString(), v) ? v : fallback;
}

// Written from code with the box's change handler quiet: refilling a box would otherwise run a size rule on a box
// that has no choice yet.
void Fill(QComboBox* box, const QStringList& items) {
    const QSignalBlocker block(box);
    box->clear();
    box->addItems(items);
    box->setCurrentIndex(0);
}

// Every item whose number equals the value is selected in turn (the last one wins); none leaves the selection.
void SetItem(QComboBox* box, int value) {
    const QSignalBlocker block(box);
    for (int k = 0; k < box->count(); ++k)
        if (CellsOf(box->itemText(k), 0) == value) box->setCurrentIndex(k);
}

}  // namespace

TNewDlg::TNewDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("New"));
    setObjectName(QStringLiteral("NewDlg"));
    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    ComboBox1->addItems({"SPHERE", "TORUS", "PLANE", "CYLINDER"});
    ComboBox4->addItems({"single prim", "single prim and multiple prims"});
    ComboBox1->setEnabled(false);
    ComboBox4->setEnabled(false);
    Fill(ComboBox2, kWidths);
    Fill(ComboBox3, kHeights);
    int n = 1;
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4})
        box->setObjectName(QStringLiteral("ComboBox%1").arg(n++));
    connect(ComboBox2, &QComboBox::currentIndexChanged, this, [this] { ComboBox2Change(); });
    connect(ComboBox3, &QComboBox::currentIndexChanged, this, [this] { ComboBox3Change(); });
    connect(ComboBox4, &QComboBox::currentIndexChanged, this, [this] { ComboBox4Change(); });

    // Each label names its list to a screen reader (the labelled-by relation); the two size lists, which read as
    // "Size 32 X 32", say which side they set.
    const auto label = [this](const QString& text, QComboBox* box) {
        auto* label = new QLabel(text, this);
        label->setBuddy(box);
        return label;
    };
    ComboBox2->setAccessibleName(QStringLiteral("Size width"));
    ComboBox3->setAccessibleName(QStringLiteral("Size height"));
    auto* grid = new QGridLayout;
    grid->addWidget(label(QStringLiteral("Sculpt Type"), ComboBox1), 0, 0);
    grid->addWidget(ComboBox1, 0, 1, 1, 3);
    grid->addWidget(label(QStringLiteral("Size"), ComboBox2), 1, 0);
    grid->addWidget(ComboBox2, 1, 1);
    grid->addWidget(label(QStringLiteral("X"), ComboBox3), 1, 2, Qt::AlignCenter);
    grid->addWidget(ComboBox3, 1, 3);
    grid->addWidget(label(QStringLiteral("You can select"), ComboBox4), 2, 0);
    grid->addWidget(ComboBox4, 2, 1, 1, 3);
    auto* buttons = DialogButtons(*this);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grid);
    layout->addLayout(buttons);
}

void TNewDlg::SizeRule(QComboBox* driving, QComboBox* driven) {
    const int size = CellsOf(driving->currentText(), 0);
    if (size <= 0 || size > kCellBudget) return;
    const int m = kCellBudget / size;
    QStringList items{QString::number(m)};
    if (mode_ != 0)
        for (int v = 2 * m; v <= kMaxCells; v *= 2) items << QString::number(v);
    Fill(driven, items);
}

void TNewDlg::ComboBox2Change() {
    if (DividedHorizontal) SizeRule(ComboBox2, ComboBox3);
}

void TNewDlg::ComboBox3Change() {
    if (!DividedHorizontal) SizeRule(ComboBox3, ComboBox2);
}

void TNewDlg::EnableBoxes() {
    // The driving box is always open; the driven one offers a choice only in the mode of several pictures.
    ComboBox2->setEnabled(DividedHorizontal || mode_ != 0);
    ComboBox3->setEnabled(!DividedHorizontal || mode_ != 0);
}

void TNewDlg::ComboBox4Change() {
    if (ComboBox4->currentIndex() < 0) return;
    MeshSizeType = ComboBox4->currentIndex();
    mode_ = MeshSizeType;
    EnableBoxes();
    if (mode_ != 0) {
        ComboBox2Change();
        ComboBox3Change();
    }
}

bool TNewDlg::Execute(int PType, int PWidth, int PHeight) {
    {
        const QSignalBlocker b1(ComboBox1), b4(ComboBox4);
        ComboBox1->setCurrentIndex(PType >= 0 && PType < ComboBox1->count() ? PType : -1);
        // The mode box offers the modes 0 and 1; a hand-edited 2 counts as the nearer one.
        mode_ = std::clamp(MeshSizeType, 0, 1);
        ComboBox4->setCurrentIndex(mode_);
    }
    // The driving box offers all its sizes again after it was the driven one under the other split; otherwise it
    // keeps the last choice for a size it does not offer.
    QComboBox* driving = DividedHorizontal ? ComboBox2 : ComboBox3;
    const QStringList& sizes = DividedHorizontal ? kWidths : kHeights;
    bool offered = driving->count() == sizes.size();
    for (int k = 0; offered && k < driving->count(); ++k) offered = driving->itemText(k) == sizes[k];
    if (!offered) Fill(driving, sizes);
    EnableBoxes();
    SetItem(ComboBox2, PWidth);
    ComboBox2Change();
    SetItem(ComboBox3, PHeight);
    ComboBox3Change();

    CentreOnMainWindow(*this);
    if (ShellUi().Modal(*this) != QDialog::Accepted) return false;
    SType = ComboBox1->currentIndex() >= 0 ? ComboBox1->currentIndex() : PType;
    SWidth = CellsOf(ComboBox2->currentText(), 32) + 1;
    SHeight = CellsOf(ComboBox3->currentText(), 32) + 1;
    return true;
}

}  // namespace vortel
