#pragma once

// "Collada Option": the switches of the Collada export, copied from the settings when shown and back on OK.

#include <QDialog>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;

namespace vortel {

class TColladaDlg : public QDialog {
public:
    explicit TColladaDlg(QWidget* parent = nullptr);

    // Shows the settings ColScale, ColHardAngle, ColOptimizeMesh, ColSaveOBJ2, ColSaveLOD and ColSaveCubePhisics,
    // centred on the main window; on OK writes them back and returns true. Cancel changes nothing.
    bool Execute();

    QDoubleSpinBox* SpinBox1 = nullptr;  // "Scale" 1 .. 64
    QDoubleSpinBox* SpinBox2 = nullptr;  // "Hard Angle" 0 .. 180, three decimals
    QComboBox* ComboBox1 = nullptr;      // optimiser mode, item index = value
    QCheckBox* CheckBox1 = nullptr;      // "Save .dae and .obj File"
    QCheckBox* CheckBox2 = nullptr;      // "Save lowest/low/medium/high LoD"
    QCheckBox* CheckBox3 = nullptr;      // "Save Cube Phisics Shape"

private:
    void Button3Click();  // "Default"
};

}  // namespace vortel
