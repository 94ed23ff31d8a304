/*
 * Builds the "Collada Option" dialog: two spin boxes, a list of optimiser modes and three check
 * boxes for the Collada export settings. Execute copies the settings into the widgets, shows the
 * dialog modally centred on the main window, and copies the widgets back into the settings only
 * when the dialog is accepted. The "Default" button changes only the widgets, so its values reach
 * the settings only through a later OK.
 */
#include "app/collada_dialog.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QVBoxLayout>

#include "app/dialog_buttons.h"
#include "app/dialog_placement.h"
#include "app/main_window.h"
#include "app/ui_services.h"
#include "engine/settings_values.h"

namespace vortel {

namespace {

// Decimals are set before the range because changing the decimals can round an existing range and
// value.
QDoubleSpinBox* SpinBox(QWidget* parent, const char* name, double lo, double hi, double step, int decimals) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QString::fromLatin1(name));
    box->setDecimals(decimals);
    box->setRange(lo, hi);
    box->setSingleStep(step);
    return box;
}

QCheckBox* CheckBox(QWidget* parent, const char* name, const QString& caption) {
    auto* box = new QCheckBox(caption, parent);
    box->setObjectName(QString::fromLatin1(name));
    return box;
}

}  // namespace

TColladaDlg::TColladaDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Collada Option"));
    setObjectName(QStringLiteral("ColladaDlg"));
    SpinBox1 = SpinBox(this, "SpinBox1", 1, 64, 0.01, 2);
    SpinBox2 = SpinBox(this, "SpinBox2", 0, 180, 0.001, 3);
    ComboBox1 = new QComboBox(this);
    ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
    // The item order is the stored value: index 0, 1 and 2 are what ColOptimizeMesh holds.
    ComboBox1->addItems({QStringLiteral("Not optimize vertices"), QStringLiteral("Optimize vertices - Keep UVMap"),
                         QStringLiteral("Optimize vertices")});
    // The list shows no label: a screen reader names it by the setting it chooses.
    ComboBox1->setAccessibleName(QStringLiteral("Optimize Mesh"));
    CheckBox1 = CheckBox(this, "CheckBox1", QStringLiteral("Save .dae and .obj File"));
    CheckBox2 = CheckBox(this, "CheckBox2", QStringLiteral("Save lowest/low/medium/high LoD"));
    CheckBox3 = CheckBox(this, "CheckBox3", QStringLiteral("Save Cube Phisics Shape"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Scale"), SpinBox1);
    form->addRow(QStringLiteral("Hard Angle"), SpinBox2);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(ComboBox1);
    layout->addWidget(CheckBox1);
    layout->addWidget(CheckBox2);
    layout->addWidget(CheckBox3);
    layout->addLayout(
        DialogButtons(*this, QStringLiteral("Default"), QStringLiteral("Button3"), [this] { Button3Click(); }));
}

// Fixed defaults: scale 1, hard angle 75, no vertex optimising, LoD and cube physics saved, the
// .dae/.obj pair not saved.
void TColladaDlg::Button3Click() {
    SpinBox1->setValue(1);
    SpinBox2->setValue(75);
    ComboBox1->setCurrentIndex(0);
    CheckBox2->setChecked(true);
    CheckBox1->setChecked(false);
    CheckBox3->setChecked(true);
}

bool TColladaDlg::Execute() {
    // The spin box clamps a stored value to its range, so a stored scale of 100 shows, and on OK
    // is saved, as 64.
    SpinBox1->setValue(ColScale);
    SpinBox2->setValue(ColHardAngle);
    // A stored mode outside 0..2 still selects an item: 5 shows as 2 and -1 as 0.
    ComboBox1->setCurrentIndex(std::clamp(ColOptimizeMesh, 0, 2));
    CheckBox1->setChecked(ColSaveOBJ2);
    CheckBox2->setChecked(ColSaveLOD);
    CheckBox3->setChecked(ColSaveCubePhisics);
    CentreOnMainWindow(*this);
    // Cancel returns before any write-back, so the settings keep their old values.
    if (ShellUi().Modal(*this) != QDialog::Accepted) return false;
    ColScale = SpinBox1->value();
    ColHardAngle = SpinBox2->value();
    // The list has no current item when its index is -1, which would be stored as 0.
    ColOptimizeMesh = std::max(ComboBox1->currentIndex(), 0);
    ColSaveOBJ2 = CheckBox1->isChecked();
    ColSaveLOD = CheckBox2->isChecked();
    ColSaveCubePhisics = CheckBox3->isChecked();
    return true;
}

}  // namespace vortel
