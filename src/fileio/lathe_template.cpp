/*
 * Loads a lathe template into the sculpt grid. CSLoadFromTXT walks the UTF-8 text twice: once for
 * the markers that give the version and the data rows, once to turn each row's first two fields
 * into a scaled (radius, height) point; CSLoadFromRTMP revolves that profile, then CSMarge and
 * CSOptimize finish the grid.
 */
#include "fileio/lathe_template.h"

#include <cmath>
#include <numbers>
#include <string>
#include <string_view>

#include <QLocale>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

constexpr std::string_view kStart[3] = {"--VORTEL DATA V1", "--VORTEL DATA V2", "--VORTEL DATA V3"};
constexpr std::string_view kEnd[3] = {"--END OF VORTEL DATA V1", "--END OF VORTEL DATA V2", "--END OF VORTEL DATA V3"};

// Template values are written in the user's number format; '.' is taken too. Not a number: 127, the centre.
double TemplateValue(std::string_view field, const std::string& point) {
    double v = 0;
    if (point == "." || field.find(point) == std::string_view::npos) return ParseDouble(field, v) ? v : 127;
    std::string text(field);
    // Each locale point becomes '.', so with ',' the field "1,5" becomes "1.5"; a field with no
    // locale point is parsed as it stands.
    for (size_t at = text.find(point); at != std::string::npos; at = text.find(point, at + 1)) text.replace(at, point.size(), ".");
    return ParseDouble(text, v) ? v : 127;
}

// The first two fields of a data line, separated by blanks or tabs; false when there are fewer.
bool TwoFields(std::string_view line, std::string_view& a, std::string_view& b) {
    std::string_view* fields[2] = {&a, &b};
    size_t k = 0;
    for (std::string_view* field : fields) {
        while (k < line.size() && (line[k] == ' ' || line[k] == '\t')) ++k;
        if (k >= line.size()) return false;
        const size_t start = k;
        while (k < line.size() && line[k] != ' ' && line[k] != '\t') ++k;
        *field = line.substr(start, k - start);
    }
    return true;
}

}  // namespace

void CSLoadFromRTMP(TCS& CS, std::vector<TDbl2D>& profile) {
    const int32_t rows = int32_t(profile.size());
    if (rows != 17 && rows != 33 && rows != 65) return;
    CS.CPMaxJ = rows;
    // 17 rows give 65 points around (64 cells), 33 give 33 and 65 give 17, so row gaps times cells
    // is 1024 each time.
    CS.CPMaxI = 1024 / (rows - 1) + 1;
    CS.ScType = SCTYPE_SPHERE;
    ARSet(CS);
    if (FixedToAxis) {
        profile.front()[0] = 0;
        profile.back()[0] = 0;
    }
    const int32_t cells = CS.CPMaxI - 1;
    for (int32_t j = 0; j < rows; ++j) {
        const auto [r, z] = profile[size_t(j)];
        for (int32_t i = 0; i < cells; ++i) {
            // Column i sits at angle i times 2π / cells; with 64 cells, i = 16 is a quarter turn,
            // putting the point at about (0, r, z).
            const double a = i * 2 * std::numbers::pi / cells;
            CS.CP[i][j] = {DblZero(std::cos(a) * r), DblZero(std::sin(a) * r), DblZero(z)};
        }
    }
}

TReadResult CSLoadFromTXT(TCS& CS, const QString& fileName) {
    const auto noTemplate = [] {
        return TReadResult::NoSculpt(
            QStringLiteral("It is no lathe template: its markers or its rows do not make one."));
    };
    // Walked in place: two passes over the lines, the profile the only thing kept.
    const QByteArray bytes = LoadTextUtf8(fileName);
    const std::string_view text(bytes.constData(), size_t(bytes.size()));
    int32_t startVersion = 0, endVersion = 0;
    int64_t first = -1, last = -1, k = 0;
    TextLines lines(text);
    std::string_view line;
    for (; lines.Next(line); ++k) {
        for (int32_t v = 0; v < 3; ++v) {
            // A later marker of the same kind overwrites an earlier one, so the last start and the
            // last end marker decide.
            if (line == kStart[v]) {
                startVersion = v + 1;
                first = k + 1;
            } else if (line == kEnd[v]) {
                endVersion = v + 1;
                last = k - 1;
            }
        }
    }
    // An end marker before or right after the start gives n of zero or less, which no row count
    // accepts.
    const int64_t n = last - first + 1;
    if (startVersion == 0 || startVersion != endVersion) return noTemplate();
    const bool countValid = startVersion == 3 ? (n == 17 || n == 33 || n == 65) : (n == 16 || n == 32 || n == 64);
    if (!countValid) return noTemplate();

    const std::string point = QLocale::system().decimalPoint().toStdString();
    std::vector<TDbl2D> profile;
    lines = TextLines(text);
    for (k = 0; lines.Next(line) && k <= last; ++k) {
        if (k < first) continue;
        std::string_view radius, height;
        if (!TwoFields(line, radius, height)) return noTemplate();
        // Radius is divided by 128 and height centred on 127: radius 64 gives 0.5, height 255
        // gives 1 and height 127 gives 0.
        profile.push_back({TemplateValue(radius, point) / 128, (TemplateValue(height, point) - 127) / 128});
    }
    // Version 1 and 2 files hold one row fewer; repeating the top row gives the 17, 33 or 65 rows
    // CSLoadFromRTMP needs.
    if (startVersion != 3) profile.push_back(profile.back());
    CSLoadFromRTMP(CS, profile);
    CSMarge(CS, 0);
    CSOptimize(CS);
    return TReadResult::Read();
}

}  // namespace vortel
