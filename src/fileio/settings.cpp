/*
 * Loads and saves the program's settings as an INI file named Setup.ini in a per-user folder,
 * through one table that pairs each section and key with a pointer to a global variable. LoadReg
 * reads every table entry, turning its text into the variable's type, then runs CorrectSettings to
 * pull values back into range, then GridRadSet. SaveReg reads the existing file, writes every
 * entry over it and saves it. Both report failure as a message string, which is empty on success.
 * SettingVariables hands out the same pointers in table order.
 */
#include "fileio/settings.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <string>
#include <variant>

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include "platform/ini_file.h"
#include "platform/numbers.h"

namespace vortel {

namespace {

// When not empty, this folder is used instead of the computed one; GetApplicationPath adds a
// trailing '/' if it lacks one.
QString gPathOverride;

// One table row: value points at a global of one of the variant's types, and ReadSetting and
// WriteSetting choose parsing and formatting by that type.
struct Setting {
    const char* section;
    const char* key;
    TSettingVariable value;
};

// Every setting in the order of writing: a new file gets its sections and keys in this order.
const Setting kSettings[] = {
    {"Setup", "View Level", &ViewLevel},
    {"Setup", "ZoomBitmap", &ZoomBitmap},
    {"Setup", "Pointer Size", &PointerSize},
    {"Setup", "Grid", &Grid},
    {"Setup", "Maximized Window", &MaximizedWindow},
    {"Setup", "File OverWrite", &FileOverWrite},
    {"Setup", "PreViewZoom", &PreViewZoom},
    {"Setup", "RotateDegreeF", &RotateDegreeF},
    {"Setup", "TwistDegreeF", &TwistDegreeF},
    {"Setup", "TgaSize", &TgaSize},
    {"Setup", "Outline Adjustment", &OutlineAdjustment},
    {"Setup", "GlorinMode", &GlorinMode},
    {"Setup", "SculptTransparent", &SculptTransparent},
    {"Setup", "Fixed To axis", &FixedToAxis},
    {"Setup", "GaussRadius", &GaussRadius},
    {"Setup", "RearrangeType", &RearrangeType},
    {"Setup", "GridRad", &GridRad},
    {"Setup", "Divided Horizontal", &DividedHorizontal},
    {"Setup", "3 Panes Display", &ThreePanesDisplay},
    {"Setup", "Cube of preview", &CubeOfPreview},
    {"Setup", "GLORIN Background", &GlorinBackground},
    {"Setup", "Auto Split BkImage", &AutoSplitBkImage},
    {"Setup", "Edit Level", &EditLevel},
    {"Setup", "Auto Maximize", &AutoMaximize},
    {"Setup", "Output text for PELMA", &OutputTextForPELMA},
    {"Setup", "Simplified display", &SimplifiedDisplay},
    {"Setup", "useDirect2D", &useDirect2D},
    {"Setup", "MaximizeWithSymmetry", &MaximizeWithSymmetry},
    {"Setup", "Crystallized", &Crystallized},
    {"Setup", "Mesh Size Type", &MeshSizeType},
    {"TxDraw", "PenWdith", &PenWidth},
    {"TxDraw", "EraseWidth", &EraseWidth},
    {"TxDraw", "PenColor", &PenColor},
    {"TxDraw", "PenColors0", &PenColors[0]},
    {"TxDraw", "PenColors1", &PenColors[1]},
    {"TxDraw", "PenColors2", &PenColors[2]},
    {"TxDraw", "PenColors3", &PenColors[3]},
    {"Sp3D", "FocalLength", &FocalLength},
    {"Sp3D", "AroundTargetX", &AroundTargetX},
    {"Sp3D", "AroundTargetY", &AroundTargetY},
    {"OldFile", "SclpFile", &SclpFile},
    {"OldFile", "TxtrFile", &TxtrFile},
    {"OldFile", "BkgdFile", &BkgdFile},
    {"OldFile", "FilterIndex", &FilterIndex},
    {"Setup", "GLORIN Surface", &GlorinSurface},
    {"Setup", "GLORIN Line", &GlorinLine},
    {"Collada", "Hard Angle", &ColHardAngle},
    {"Collada", "Scale", &ColScale},
    {"Collada", "Optimize Mesh", &ColOptimizeMesh},
    {"Collada", "Save OBJ2", &ColSaveOBJ2},
    {"Collada", "Save LOD", &ColSaveLOD},
    {"Collada", "Save Cube Phisics", &ColSaveCubePhisics},
    {"Setup", "Smart ScrollBar", &SmartScrollBar},
};

bool ReadInt(const QString& text, int32_t& out) { return ParseInt(text.trimmed().toStdString(), out); }

// Floats are written with '.', but a file edited by hand may use the decimal comma.
bool ReadFloat(QString text, double& out) {
    text = text.trimmed();
    // The comma is swapped only when the text has no dot: "1,5" becomes "1.5", while "1,000.5"
    // reaches ParseDouble unchanged.
    if (!text.contains(u'.')) text.replace(u',', u'.');
    return ParseDouble(text.toStdString(), out);
}

// A colour is a decimal or "$"-hexadecimal number (0 when it is neither) of which only red, green and blue count.
TAlphaColor ReadColour(const QString& text) {
    const std::string t = text.trimmed().toStdString();
    uint64_t rgb = 0;
    // Everything after "$" must be hex digits that fit 32 bits: "$FF8000" gives 0xFF8000, while
    // "$", "$12G" or a longer value leave rgb at 0.
    if (!t.empty() && t.front() == '$') {
        uint64_t v = 0;
        const auto res = std::from_chars(t.data() + 1, t.data() + t.size(), v, 16);
        if (t.size() > 1 && res.ec == std::errc() && res.ptr == t.data() + t.size() && v <= 0xFFFFFFFFu) rgb = v;
    } else {
        // Decimal text goes through int32_t, so a negative number keeps its 32-bit pattern: -1
        // becomes 0xFFFFFFFF, which is white after masking.
        int32_t v = 0;
        if (ParseInt(t, v)) rgb = static_cast<uint32_t>(v);
    }
    // Alpha is forced opaque whatever the top byte held.
    return 0xFF000000u | static_cast<TAlphaColor>(rgb & 0xFFFFFFu);
}

QString ColourText(TAlphaColor c) {
    // Alpha is dropped and six upper-case digits are written, so 0xFF00A0FF becomes "$00A0FF",
    // which ReadColour reads back unchanged.
    return u'$' + QString::number(c & 0xFFFFFFu, 16).toUpper().rightJustified(6, u'0');
}

void ReadSetting(const IniFile& ini, const Setting& s) {
    // An absent key leaves the variable at the value it already has.
    const std::optional<QString> text = ini.Value(QString::fromLatin1(s.section), QString::fromLatin1(s.key));
    if (!text) return;
    std::visit(
        [&](auto* var) {
            using T = std::remove_pointer_t<decltype(var)>;
            if constexpr (std::is_same_v<T, int32_t>) {
                ReadInt(*text, *var);
            } else if constexpr (std::is_same_v<T, bool>) {
                // Booleans are stored as integers: any non-zero number means true, and text that
                // is not a number leaves the flag as it was.
                int32_t v = 0;
                if (ReadInt(*text, v)) *var = v != 0;
            } else if constexpr (std::is_same_v<T, double>) {
                ReadFloat(*text, *var);
            } else if constexpr (std::is_same_v<T, TAlphaColor>) {
                *var = ReadColour(*text);
            } else {
                *var = *text;
            }
        },
        s.value);
}

void WriteSetting(IniFile& ini, const Setting& s) {
    // Each type's text is the form ReadSetting parses: decimal integers, "1" or "0" for booleans,
    // FormatGeneral for doubles, "$RRGGBB" for colours, and strings as they are.
    const QString text = std::visit(
        [](auto* var) -> QString {
            using T = std::remove_pointer_t<decltype(var)>;
            if constexpr (std::is_same_v<T, int32_t>) return QString::fromStdString(FormatInt(*var));
            else if constexpr (std::is_same_v<T, bool>) return *var ? QStringLiteral("1") : QStringLiteral("0");
            else if constexpr (std::is_same_v<T, double>) return QString::fromStdString(FormatGeneral(*var));
            else if constexpr (std::is_same_v<T, TAlphaColor>) return ColourText(*var);
            else return *var;
        },
        s.value);
    ini.WriteString(QString::fromLatin1(s.section), QString::fromLatin1(s.key), text);
}

void Clamp(int32_t& v, int32_t lo, int32_t hi) { v = std::clamp(v, lo, hi); }

void ClampDegrees(double& v) {
    // Keeps the value in 0.125 .. 180: 0 or a negative becomes 0.125, and 200 becomes 180.
    if (v <= 0.125) v = 0.125;
    if (v > 180) v = 180;
}

void ClampFloat(double& v, double lo, double hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
}

// The corrections after loading, in this order.
void CorrectSettings() {
    // ViewLevel ends up as 1, 2 or 4: 0 becomes 1, 3 becomes 2, and 7 becomes 4.
    if (ViewLevel < 1) ViewLevel = 1;
    if (ViewLevel == 3) ViewLevel = 2;
    if (ViewLevel > 4) ViewLevel = 4;
    Clamp(ZoomBitmap, 2, 8);
    Clamp(PointerSize, 1, 20);
    Clamp(Grid, 0, 8);
    ClampDegrees(RotateDegreeF);
    ClampDegrees(TwistDegreeF);
    // Only 128 or 64 survive; CPSaveToTGA divides this by 32 to get its pixels per cell, 4 or 2.
    if (TgaSize != 128) TgaSize = 64;
    ClampFloat(GaussRadius, 0, 2.5);
    Clamp(GlorinMode, 0, 5);
    if (RearrangeType < 0 || RearrangeType > 3) RearrangeType = 0;
    Clamp(PenWidth, 1, 100);
    Clamp(EraseWidth, 1, 100);
    if (EditLevel != 1 && EditLevel != 2 && EditLevel != 4) EditLevel = 1;
    Clamp(MeshSizeType, 0, 2);
    // The stored PenColor is never used: after every load it is set to the first pen colour.
    PenColor = PenColors[0];
    // Always off after loading, whatever the file says.
    OutlineAdjustment = false;
    // A texture file that is no longer a regular file is forgotten.
    if (!QFileInfo(TxtrFile).isFile()) TxtrFile.clear();
    Sp3DCheck(FocalLength);
    Sp3DCheck(AroundTargetX);
    Sp3DCheck(AroundTargetY);
    ClampFloat(ColHardAngle, 0, 180);
    ClampFloat(ColScale, 1, 64);
    Clamp(ColOptimizeMesh, 0, 2);
    // The save-format chooser has five formats.
    if (FilterIndex < 1 || FilterIndex > 5) FilterIndex = 3;
}

// The folder must already end in '/', as GetApplicationPath returns it.
QString SettingsFile(const QString& folder) { return folder + QStringLiteral("Setup.ini"); }

QString ProgramName() {
    QString name;
    // applicationFilePath is only asked when an application object exists; with none, or an empty
    // name, "VORTEL4" is used.
    if (QCoreApplication::instance()) name = QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
    return name.isEmpty() ? QStringLiteral("VORTEL4") : name;
}

}  // namespace

QString GetApplicationDirectry() {
    // Trailing slashes are trimmed, but a bare "/" is kept.
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    while (dir.size() > 1 && dir.endsWith(u'/')) dir.chop(1);
    return dir;
}

QString GetApplicationPath() {
    if (!gPathOverride.isEmpty()) return gPathOverride.endsWith(u'/') ? gPathOverride : gPathOverride + u'/';
    // For a program named "VORTEL4" this gives "<config>/TESKA PROJECT/VORTEL4/".
    return GetApplicationDirectry() + QStringLiteral("/TESKA PROJECT/") + ProgramName() + u'/';
}

void SetApplicationPathOverride(const QString& folder) { gPathOverride = folder; }

QString LoadReg() {
    const QString folder = GetApplicationPath();
    // A folder that cannot be made is reported by SaveReg; here it only means there is no file to read.
    QDir().mkpath(folder);
    QString error;
    IniFile ini;
    try {
        // If loading throws, ini stays default-constructed; the read loop and the corrections
        // still run, and the message is returned.
        ini = IniFile::Load(SettingsFile(folder));
    } catch (const std::exception& e) {
        error = QStringLiteral("The settings could not be read; the defaults are used. ") + QString::fromUtf8(e.what());
    }
    // Corrections run only after every entry is read, and GridRadSet only after the corrections,
    // so it sees the clamped values.
    for (const Setting& s : kSettings) ReadSetting(ini, s);
    CorrectSettings();
    GridRadSet();
    return error;
}

QString SaveReg(bool maximised) {
    // Set before writing so that the "Maximized Window" entry stores the caller's window state.
    MaximizedWindow = maximised;
    const QString folder = GetApplicationPath();
    const QString prefix = QStringLiteral("The settings could not be saved. ");
    if (!QDir().mkpath(folder)) return prefix + QStringLiteral("Cannot create the folder \"%1\".").arg(folder);
    try {
        // Read what the file holds, so that its order and the keys we do not know survive.
        IniFile ini = IniFile::Load(SettingsFile(folder));
        // Only the table's keys are overwritten; other sections and keys loaded from the file are
        // written back as they were.
        for (const Setting& s : kSettings) WriteSetting(ini, s);
        ini.Save(SettingsFile(folder));
    } catch (const std::exception& e) {
        return prefix + QString::fromUtf8(e.what());
    }
    return {};
}

std::vector<TSettingVariable> SettingVariables() {
    std::vector<TSettingVariable> variables;
    // The pointers keep table order, which is also the order of writing.
    variables.reserve(std::size(kSettings));
    for (const Setting& s : kSettings) variables.push_back(s.value);
    return variables;
}

}  // namespace vortel
