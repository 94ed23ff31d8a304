/*
 * Edits the persistent settings through the working record SetupValues and one Binding per
 * control. The constructor builds the controls and pushes a Show/Read/State triple for each, in
 * table order. PreSet runs every Show and records the resulting State in Shown; on OK, ReadChanged
 * calls Read only where the State now differs. Execute loads the settings, shows the dialog
 * modally and writes the record back only when accepted, and Default replaces the record with the
 * defaults and runs PreSet again. TComboColorBox keeps each colour as item data, so lookup and
 * readback go by value.
 */
#include "app/setup_dialog.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/accessible.h"
#include "app/dialog_buttons.h"
#include "app/dialog_placement.h"
#include "app/ui_services.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

// Item texts for the Rotation and Twist degrees; ComboBox4 also uses kTwistItems, since its step
// in degrees is 360 divided by GridRad.
const QStringList kRotateItems = {"15", "22.5", "30", "36", "45", "60", "72", "90", "180"};
const QStringList kTwistItems = {"1", "5", "5.625", "7.5", "10", "11.25", "15", "22.5", "30", "36", "45", "60", "72"};

// Degrees are shown and read with '.' whatever the user's locale, as the items and every file write them.
QString DegreeText(double v) { return QString::fromStdString(FormatGeneral(v)); }

// Text that does not parse as a number gives fallback instead, so a reader always gets a value.
double DegreeOf(const QString& text, double fallback) {
    double v = 0;
    return ParseDouble(text.toStdString(), v) ? v : fallback;
}

// The items, with the value selected; a value that is none of them is added as the last item.
void ShowDegrees(QComboBox* box, const QStringList& items, double value) {
    box->clear();
    box->addItems(items);
    for (int k = 0; k < box->count(); ++k) {
        // Matching is exact equality on the parsed item: GridRad 36 gives 360/36 = 10 and selects
        // "10", while GridRad 7 gives about 51.43 and matches no item.
        if (DegreeOf(box->itemText(k), -1) == value) {
            box->setCurrentIndex(k);
            return;
        }
    }
    // The unmatched value becomes a selectable last item, so the box shows the current value
    // rather than some other item.
    box->addItem(DegreeText(value));
    box->setCurrentIndex(box->count() - 1);
}

struct TNamedColour {
    const char* Name;
    TAlphaColor Color;
};

// Item data holds each full colour value, which SetColor's findData and Color read back.
const TNamedColour kColours[] = {
    {"Black", 0xFF000000}, {"White", 0xFFFFFFFF},   {"Red", 0xFFFF0000},    {"Lime", 0xFF00FF00},
    {"Blue", 0xFF0000FF},  {"Yellow", 0xFFFFFF00},  {"Cyan", 0xFF00FFFF},   {"Magenta", 0xFFFF00FF},
    {"Gray", 0xFF808080},  {"Silver", 0xFFC0C0C0},  {"Maroon", 0xFF800000}, {"Green", 0xFF008000},
    {"Navy", 0xFF000080},  {"Orange", 0xFFFFA500},  {"Purple", 0xFF800080}, {"Brown", 0xFFA52A2A},
};

// A 16-by-16 pixmap filled with the colour, alpha included, used as the item's icon.
QIcon Swatch(TAlphaColor c) {
    QPixmap swatch(16, 16);
    swatch.fill(QColor::fromRgba(c));
    return QIcon(swatch);
}

}  // namespace

TComboColorBox::TComboColorBox(QWidget* parent) : QComboBox(parent) {
    for (const TNamedColour& c : kColours) addItem(Swatch(c.Color), QString::fromLatin1(c.Name), QVariant(c.Color));
}

void TComboColorBox::SetColor(TAlphaColor color) {
    int k = findData(QVariant(color));
    if (k < 0) {
        // An unnamed colour is labelled by its low 24 bits in upper-case hex padded to six digits,
        // e.g. 0xFF12AB3C becomes "#12AB3C". The item data keeps the full value, so a later
        // SetColor of the same colour finds it instead of adding it again.
        addItem(Swatch(color), QStringLiteral("#%1").arg(color & 0xFFFFFFu, 6, 16, QChar(u'0')).toUpper(),
                QVariant(color));
        k = count() - 1;
    }
    setCurrentIndex(k);
}

TAlphaColor TComboColorBox::Color() const {
    const QVariant data = currentData();
    // With no current item, as in an empty box, it answers opaque black.
    return data.isValid() ? data.value<TAlphaColor>() : 0xFF000000u;
}

TSetupValues SetupValuesFromSettings() {
    TSetupValues v;
    v.RotateDegreeF = RotateDegreeF;
    v.TwistDegreeF = TwistDegreeF;
    v.RearrangeType = RearrangeType;
    v.GridRad = GridRad;
    v.TgaSize = TgaSize;
    v.SculptTransparent = SculptTransparent;
    v.AutoSplitBkImage = AutoSplitBkImage;
    v.ThreePanesDisplay = ThreePanesDisplay;
    v.SimplifiedDisplay = SimplifiedDisplay;
    v.SmartScrollBar = SmartScrollBar;
    v.FileOverWrite = FileOverWrite;
    v.FixedToAxis = FixedToAxis;
    v.AutoMaximize = AutoMaximize;
    v.MaximizeWithSymmetry = MaximizeWithSymmetry;
    v.OutputTextForPELMA = OutputTextForPELMA;
    v.DividedHorizontal = DividedHorizontal;
    v.PenColors = PenColors;
    v.GaussRadius = GaussRadius;
    return v;
}

void SettingsFromSetupValues(const TSetupValues& v) {
    RotateDegreeF = v.RotateDegreeF;
    TwistDegreeF = v.TwistDegreeF;
    RearrangeType = v.RearrangeType;
    GridRad = v.GridRad;
    // GridRadSet runs right after GridRad is stored, before the other settings are copied.
    GridRadSet();
    TgaSize = v.TgaSize;
    SculptTransparent = v.SculptTransparent;
    AutoSplitBkImage = v.AutoSplitBkImage;
    ThreePanesDisplay = v.ThreePanesDisplay;
    SimplifiedDisplay = v.SimplifiedDisplay;
    SmartScrollBar = v.SmartScrollBar;
    FileOverWrite = v.FileOverWrite;
    FixedToAxis = v.FixedToAxis;
    AutoMaximize = v.AutoMaximize;
    MaximizeWithSymmetry = v.MaximizeWithSymmetry;
    OutputTextForPELMA = v.OutputTextForPELMA;
    DividedHorizontal = v.DividedHorizontal;
    PenColors = v.PenColors;
    GaussRadius = v.GaussRadius;
}

// GridRad here is 10 steps per turn, from the member default, not the setting's starting 36.
TSetupValues TSetupDlg::DefaultValues() { return TSetupValues{}; }

TSetupDlg::TSetupDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Setup"));
    setObjectName(QStringLiteral("SetupDlg"));
    // Sets the object name and hands the widget back; the names follow the fields' names
    // (ComboBox1..5, CheckBox01..10).
    const auto named = [](QWidget* w, const QString& name) {
        w->setObjectName(name);
        return w;
    };

    ComboBox1 = new QComboBox(this);
    ComboBox2 = new QComboBox(this);
    ComboBox3 = new QComboBox(this);
    ComboBox4 = new QComboBox(this);
    ComboBox5 = new QComboBox(this);
    int n = 1;
    for (QComboBox* box : {ComboBox1, ComboBox2, ComboBox3, ComboBox4, ComboBox5})
        named(box, QStringLiteral("ComboBox%1").arg(n++));
    ComboBox3->addItems({"None", "Linear", "Parent", "by Subdivision"});
    ComboBox5->addItems({"64x64", "128x128"});

    // The captions are in the same order as the field table below. Caption k and field k share
    // CheckBox[k], so the sixth box, "Auto Rename", edits FileOverWrite.
    const char* captions[10] = {"Copy Protection by transparent", "Auto Split Background Image",
                                "The independent Bitmap tab",     "Simplified Display",
                                "Smart Scroll",                   "Auto Rename",
                                "Fixed to Axis",                  "Auto Maximize",
                                "Maximize with Symmetry",         "Output text for PELMA"};
    for (int k = 0; k < 10; ++k) {
        CheckBox[k] = new QCheckBox(QString::fromLatin1(captions[k]), this);
        named(CheckBox[k], QStringLiteral("CheckBox%1").arg(k + 1, 2, 10, QChar(u'0')));
    }
    RadioButton1 = new QRadioButton(QStringLiteral("Horizontal"), this);
    RadioButton2 = new QRadioButton(QStringLiteral("Vertical"), this);
    named(RadioButton1, QStringLiteral("RadioButton1"));
    named(RadioButton2, QStringLiteral("RadioButton2"));
    for (int k = 0; k < 4; ++k) {
        ComboColorBox[k] = new TComboColorBox(this);
        named(ComboColorBox[k], QStringLiteral("ComboColorBox%1").arg(k + 1));
    }
    SpinBox1 = new QDoubleSpinBox(this);
    named(SpinBox1, QStringLiteral("SpinBox1"));
    // It shows the hundredths it steps by, with '.' like the degree boxes.
    SpinBox1->setLocale(QLocale::c());
    // The box keeps values within 0 .. 2.5 at two decimals, so a stored radius outside that range
    // shows clamped or rounded. An untouched box is not read back, so the stored value survives.
    SpinBox1->setRange(0, 2.5);
    SpinBox1->setSingleStep(0.01);
    SpinBox1->setDecimals(2);

    // ---- the bindings, in the order of the table ----
    const auto degrees = [this](QComboBox* box, const QStringList& items, double TSetupValues::*field,
                                double fallback) {
        // Each binding captures the box, its items, the member pointer and the fallback by value;
        // the state compared is the current text.
        bindings_.push_back({[=](const TSetupValues& v) { ShowDegrees(box, items, v.*field); },
                             [=](TSetupValues& v) { v.*field = DegreeOf(box->currentText(), fallback); },
                             [=] { return QVariant(box->currentText()); },
                             {}});
    };
    degrees(ComboBox1, kRotateItems, &TSetupValues::RotateDegreeF, 30);
    degrees(ComboBox2, kTwistItems, &TSetupValues::TwistDegreeF, 60);
    bindings_.push_back({[this](const TSetupValues& v) { ComboBox3->setCurrentIndex(v.RearrangeType); },
                         [this](TSetupValues& v) { v.RearrangeType = ComboBox3->currentIndex(); },
                         [this] { return QVariant(ComboBox3->currentIndex()); },
                         {}});
    // The setting counts steps per turn and the box shows degrees per step: GridRad 10 shows
    // 360/10 = "36", and reading "7.5" stores Round(360/7.5) = 48. An unparsable, zero or negative
    // step falls back to 10 degrees, giving GridRad 36.
    bindings_.push_back({[this](const TSetupValues& v) { ShowDegrees(ComboBox4, kTwistItems, 360.0 / v.GridRad); },
                         [this](TSetupValues& v) {
                             double step = DegreeOf(ComboBox4->currentText(), 10);
                             if (!(step > 0)) step = 10;
                             v.GridRad = Round(360 / step);
                         },
                         [this] { return QVariant(ComboBox4->currentText()); },
                         {}});
    // Only 64 maps to the first item; any other size shows 128x128 and reads back as 128.
    bindings_.push_back({[this](const TSetupValues& v) { ComboBox5->setCurrentIndex(v.TgaSize == 64 ? 0 : 1); },
                         [this](TSetupValues& v) { v.TgaSize = ComboBox5->currentIndex() == 0 ? 64 : 128; },
                         [this] { return QVariant(ComboBox5->currentIndex()); },
                         {}});
    bool TSetupValues::*const checked[10] = {
        &TSetupValues::SculptTransparent,  &TSetupValues::AutoSplitBkImage, &TSetupValues::ThreePanesDisplay,
        &TSetupValues::SimplifiedDisplay,  &TSetupValues::SmartScrollBar,   &TSetupValues::FileOverWrite,
        &TSetupValues::FixedToAxis,        &TSetupValues::AutoMaximize,     &TSetupValues::MaximizeWithSymmetry,
        &TSetupValues::OutputTextForPELMA};
    for (int k = 0; k < 10; ++k) {
        QCheckBox* box = CheckBox[k];
        const auto field = checked[k];
        const bool inverted = field == &TSetupValues::FileOverWrite;  // "Auto Rename" is replacing turned off
        // With FileOverWrite true the box shows unchecked, and checking it stores false.
        bindings_.push_back({[=](const TSetupValues& v) { box->setChecked((v.*field) != inverted); },
                             [=](TSetupValues& v) { v.*field = box->isChecked() != inverted; },
                             [=] { return QVariant(box->isChecked()); },
                             {}});
    }
    // Both buttons are set explicitly; reading and the compared state use RadioButton1 alone, with
    // Vertical as its opposite.
    bindings_.push_back({[this](const TSetupValues& v) {
                             RadioButton1->setChecked(v.DividedHorizontal);
                             RadioButton2->setChecked(!v.DividedHorizontal);
                         },
                         [this](TSetupValues& v) { v.DividedHorizontal = RadioButton1->isChecked(); },
                         [this] { return QVariant(RadioButton1->isChecked()); },
                         {}});
    for (int k = 0; k < 4; ++k) {
        TComboColorBox* box = ComboColorBox[k];
        // k is captured by value, so each of the four bindings keeps its own pen index.
        bindings_.push_back({[=](const TSetupValues& v) { box->SetColor(v.PenColors[k]); },
                             [=](TSetupValues& v) { v.PenColors[k] = box->Color(); },
                             [=] { return QVariant(box->Color()); },
                             {}});
    }
    bindings_.push_back({[this](const TSetupValues& v) { SpinBox1->setValue(v.GaussRadius); },
                         [this](TSetupValues& v) { v.GaussRadius = SpinBox1->value(); },
                         [this] { return QVariant(SpinBox1->value()); },
                         {}});

    // ---- the layout ----
    auto* values = new QFormLayout;
    values->addRow(QStringLiteral("Rotation Degree"), ComboBox1);
    values->addRow(QStringLiteral("Twist Degree"), ComboBox2);
    values->addRow(QStringLiteral("Relocation to LOD"), ComboBox3);
    values->addRow(QStringLiteral("Shift Rotate Deg."), ComboBox4);
    values->addRow(QStringLiteral("TGA Save Size"), ComboBox5);
    values->addRow(QStringLiteral("Smooth Gauss Raidus :"), SpinBox1);
    auto* switches = new QVBoxLayout;
    for (QCheckBox* box : CheckBox) switches->addWidget(box);
    auto* split = new QWidget(this);
    auto* splitRow = new QHBoxLayout(split);
    splitRow->setContentsMargins(0, 0, 0, 0);
    splitRow->addWidget(new QLabel(QStringLiteral("Split of object :"), split));
    splitRow->addWidget(RadioButton1);
    splitRow->addWidget(RadioButton2);
    switches->addWidget(split);
    auto* pens = new QGroupBox(QStringLiteral("Texture Pen Color"), this);
    auto* penRow = new QHBoxLayout(pens);
    for (TComboColorBox* box : ComboColorBox) penRow->addWidget(box);
    switches->addWidget(pens);
    switches->addStretch();
    // Settings of features this editor does not show stay reachable only through "Setup.ini" and "Default".
    for (QWidget* w : std::initializer_list<QWidget*>{CheckBox[1], CheckBox[2], CheckBox[4], CheckBox[9], split, pens})
        SetShown(*w, false);

    auto* buttons =
        DialogButtons(*this, QStringLiteral("Default"), QStringLiteral("Default"), [this] { BDefaultClick(); });

    auto* columns = new QHBoxLayout;
    columns->addLayout(values);
    columns->addLayout(switches);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(columns);
    layout->addLayout(buttons);
}

void TSetupDlg::PreSet() {
    for (Binding& b : bindings_) {
        b.Show(SetupValues);
        // Shown is taken from the control after Show, not from the value, so it holds what the
        // control could display, such as a rounded radius.
        b.Shown = b.State();
    }
}

void TSetupDlg::ReadChanged() {
    for (const Binding& b : bindings_)
        if (b.State() != b.Shown) b.Read(SetupValues);
}

void TSetupDlg::BDefaultClick() {
    // The controls are shown anew from the defaults and Shown is reset. OK then stores the
    // defaults for untouched controls too, because SetupValues already holds them.
    SetupValues = DefaultValues();
    PreSet();
}

void TSetupDlg::Execute() {
    // The record is loaded afresh on each run, so edits from a cancelled run are gone.
    SetupValues = SetupValuesFromSettings();
    PreSet();
    CentreOnMainWindow(*this);
    // Any result other than Accepted leaves the settings untouched.
    if (ShellUi().Modal(*this) != QDialog::Accepted) return;
    ReadChanged();
    // Every field is written back, changed or not; unchanged ones still hold what was loaded, or
    // the defaults after Default.
    SettingsFromSetupValues(SetupValues);
}

}  // namespace vortel
