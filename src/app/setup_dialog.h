#pragma once

// The Setup dialog: one control per persistent setting, "Default", OK and Cancel. The settings pass through the
// working record SetupValues; on OK only the controls the user changed are read back, so a value the controls cannot
// show exactly (a step of the Shift rotation outside the list, a Gauss radius with more decimals) stays as it was.

#include <array>
#include <functional>
#include <vector>

#include <QComboBox>
#include <QDialog>
#include <QVariant>

#include "engine/settings_values.h"
#include "platform/bitmap.h"

class QCheckBox;
class QDoubleSpinBox;
class QGroupBox;
class QRadioButton;

namespace vortel {

// The settings the dialog edits, in the order of its table; the member defaults are those "Default" shows.
struct TSetupValues {
    double RotateDegreeF = defaults::RotateDegreeF;
    double TwistDegreeF = defaults::TwistDegreeF;
    int RearrangeType = defaults::RearrangeType;
    int GridRad = 10;  // the dialog's own default, 10 steps a turn (shown as "36"); the setting starts at 36
    int TgaSize = defaults::TgaSize;
    bool SculptTransparent = defaults::SculptTransparent;
    bool AutoSplitBkImage = defaults::AutoSplitBkImage;
    bool ThreePanesDisplay = defaults::ThreePanesDisplay;
    bool SimplifiedDisplay = defaults::SimplifiedDisplay;
    bool SmartScrollBar = defaults::SmartScrollBar;
    bool FileOverWrite = defaults::FileOverWrite;
    bool FixedToAxis = defaults::FixedToAxis;
    bool AutoMaximize = defaults::AutoMaximize;
    bool MaximizeWithSymmetry = defaults::MaximizeWithSymmetry;
    bool OutputTextForPELMA = defaults::OutputTextForPELMA;
    bool DividedHorizontal = defaults::DividedHorizontal;
    std::array<TAlphaColor, 4> PenColors = defaults::PenColors;
    double GaussRadius = defaults::GaussRadius;
};

// A colour chooser in a combo box: named colours with their swatches; a colour not among them is added.
class TComboColorBox : public QComboBox {
public:
    explicit TComboColorBox(QWidget* parent = nullptr);
    void SetColor(TAlphaColor color);
    TAlphaColor Color() const;
};

class TSetupDlg : public QDialog {
public:
    explicit TSetupDlg(QWidget* parent = nullptr);

    // The settings into the controls, the dialog centred and shown; on OK the settings from the controls the user
    // changed (GridRadSet after GridRad). Cancel stores nothing.
    void Execute();

    // The defaults "Default" shows (a GridRad of 10 steps per turn, shown as "36").
    static TSetupValues DefaultValues();
    // The working record: the settings Execute started from, or the defaults after "Default".
    TSetupValues SetupValues;

    QComboBox* ComboBox1 = nullptr;  // "Rotation Degree"
    QComboBox* ComboBox2 = nullptr;  // "Twist Degree"
    QComboBox* ComboBox3 = nullptr;  // "Relocation to LOD"
    QComboBox* ComboBox4 = nullptr;  // "Shift Rotate Deg."
    QComboBox* ComboBox5 = nullptr;  // "TGA Save Size"
    std::array<QCheckBox*, 10> CheckBox{};  // CheckBox01 .. CheckBox10
    QRadioButton* RadioButton1 = nullptr;   // "Horizontal"
    QRadioButton* RadioButton2 = nullptr;   // "Vertical"
    std::array<TComboColorBox*, 4> ComboColorBox{};
    QDoubleSpinBox* SpinBox1 = nullptr;     // "Smooth Gauss Raidus :"

private:
    void PreSet();         // the controls from SetupValues; what they show is remembered
    void ReadChanged();    // SetupValues from the controls whose state differs from what PreSet showed
    void BDefaultClick();

    // One control: how it shows its value, reads it back, and what state it is in.
    struct Binding {
        std::function<void(const TSetupValues&)> Show;
        std::function<void(TSetupValues&)> Read;
        std::function<QVariant()> State;
        QVariant Shown;
    };
    std::vector<Binding> bindings_;
};

// Copy the settings into a record and back (GridRadSet follows GridRad).
TSetupValues SetupValuesFromSettings();
void SettingsFromSetupValues(const TSetupValues& v);

}  // namespace vortel
