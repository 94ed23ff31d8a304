#include "fileio/lathe_template.h"

#include <cmath>
#include <numbers>

#include <QLocale>
#include <QRegularExpression>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace {

const QString kStart[3] = {"--VORTEL DATA V1", "--VORTEL DATA V2", "--VORTEL DATA V3"};
const QString kEnd[3] = {"--END OF VORTEL DATA V1", "--END OF VORTEL DATA V2", "--END OF VORTEL DATA V3"};

// Template values are written in the user's number format; '.' is taken too. Not a number: 127, the centre.
double TemplateValue(QString field) {
    const QString point = QLocale::system().decimalPoint();
    if (point != ".") field.replace(point, ".");
    double v = 0;
    return ParseDouble(field.toStdString(), v) ? v : 127;
}

}  // namespace

void CSLoadFromRTMP(TCS& CS, std::vector<TDbl2D>& profile) {
    const int32_t rows = int32_t(profile.size());
    if (rows != 17 && rows != 33 && rows != 65) return;
    CS.CPMaxJ = rows;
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
            const double a = i * 2 * std::numbers::pi / cells;
            CS.CP[i][j] = {DblZero(std::cos(a) * r), DblZero(std::sin(a) * r), DblZero(z)};
        }
    }
}

void CSLoadFromTXT(TCS& CS, const QString& fileName) {
    const QStringList lines = LoadLines(fileName);
    int32_t startVersion = 0, endVersion = 0;
    qsizetype first = -1, last = -1;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        for (int32_t v = 0; v < 3; ++v) {
            if (lines[k] == kStart[v]) {
                startVersion = v + 1;
                first = k + 1;
            } else if (lines[k] == kEnd[v]) {
                endVersion = v + 1;
                last = k - 1;
            }
        }
    }
    const qsizetype n = last - first + 1;
    if (startVersion == 0 || startVersion != endVersion) return;
    const bool countValid = startVersion == 3 ? (n == 17 || n == 33 || n == 65) : (n == 16 || n == 32 || n == 64);
    if (!countValid) return;

    static const QRegularExpression separators("[ \\t]+");
    std::vector<TDbl2D> profile;
    for (qsizetype k = first; k <= last; ++k) {
        const QStringList fields = lines[k].split(separators, Qt::SkipEmptyParts);
        if (fields.size() < 2) return;
        profile.push_back({TemplateValue(fields[0]) / 128, (TemplateValue(fields[1]) - 127) / 128});
    }
    if (startVersion != 3) profile.push_back(profile.back());
    CSLoadFromRTMP(CS, profile);
    CSMarge(CS, 0);
    CSOptimize(CS);
}
