#include "fileio/obj_grid.h"

#include <algorithm>
#include <array>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/output_names.h"
#include "platform/file_set.h"
#include "platform/numbers.h"
#include "platform/textfile.h"

namespace {

QString Fixed8(double v) { return QString::fromStdString(FormatFixed(v, 8)); }
QString Int(int64_t v) { return QString::fromStdString(FormatInt(v)); }

QString VertexLine(double x, double y, double z) {
    return "v " + Fixed8(x) + " " + Fixed8(y) + " " + Fixed8(z);
}

// Numbering of the written file: vertex and texture number (1-based) of grid position (i, j).
struct TOBJNumbering {
    TScType type;
    int32_t I, J, I1, J1, J2;
    bool triangles;

    int32_t Vertex(int32_t i, int32_t j) const {
        switch (type) {
        case SCTYPE_SPHERE: {
            const int32_t first = triangles ? 2 : 3;
            return first + (j - 1) * I1 + i % I1;
        }
        case SCTYPE_TORUS: return (j % J1) * I1 + i % I1 + 1;
        case SCTYPE_PLANE: return j * I + i + 1;
        case SCTYPE_CYLINDER: return j * I1 + i % I1 + 1;
        }
        return 0;
    }
    int32_t Texture(int32_t i, int32_t j) const {
        if (type != SCTYPE_SPHERE || !triangles) return j * I + i + 1;
        if (j == 0) return i + 1;
        if (j == J1) return I1 + J2 * I + i;
        return I1 + (j - 1) * I + i + 1;
    }
};

void AppendFaces(const TOBJNumbering& n, QStringList& out) {
    const bool sphere = n.type == SCTYPE_SPHERE;
    const int32_t bottomPole1 = 1, bottomPole2 = 2;
    const int32_t topPole = n.I1 * n.J2 + 2;                        // triangles
    const int32_t topPole1 = n.I1 * n.J2 + 3, topPole2 = n.I1 * n.J2 + 4;  // quadrangles
    for (int32_t j = 0; j < n.J1; ++j) {
        for (int32_t i = 0; i < n.I1; ++i) {
            const int32_t tA = n.Texture(i, j), tB = n.Texture(i + 1, j);
            const int32_t tC = n.Texture(i + 1, j + 1), tD = n.Texture(i, j + 1);
            const bool bottom = sphere && j == 0, top = sphere && j == n.J2;
            if (n.triangles) {
                if (bottom) {
                    out << FToStr3(bottomPole1, n.Vertex(i + 1, 1), n.Vertex(i, 1), n.Texture(i, 0), tC, tD);
                } else if (top) {
                    out << FToStr3(n.Vertex(i, j), n.Vertex(i + 1, j), topPole, tA, tB, n.Texture(i + 1, n.J1));
                } else {
                    const int32_t a = n.Vertex(i, j), b = n.Vertex(i + 1, j);
                    const int32_t c = n.Vertex(i + 1, j + 1), d = n.Vertex(i, j + 1);
                    out << FToStr3(a, b, c, tA, tB, tC) << FToStr3(a, c, d, tA, tC, tD);
                }
            } else {
                const int32_t a = bottom ? bottomPole1 : n.Vertex(i, j);
                const int32_t b = bottom ? bottomPole2 : n.Vertex(i + 1, j);
                const int32_t c = top ? topPole2 : n.Vertex(i + 1, j + 1);
                const int32_t d = top ? topPole1 : n.Vertex(i, j + 1);
                out << FToStr4(a, b, c, d, tA, tB, tC, tD);
            }
        }
    }
}

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

int32_t CornerNumber(const QString& part) {
    int32_t v = 0;
    return ParseInt(part.toStdString(), v) ? v : 1;
}

// One face of the file: corner count and, per corner, the 1-based vertex and texture numbers (texture -1: none).
struct TFace {
    int32_t c = 0;
    std::array<int32_t, 4> p{};
    std::array<int32_t, 4> t{};
};
// A texture coordinate rounded to a grid position; (-1, -1) for a line that names none.
using Tex = std::array<int32_t, 2>;

}  // namespace

QString AVToStrMax(const TDbl3D& p) { return VertexLine(p[0], p[1], p[2]); }

QString AVToStrSymm(const TDbl3D& p) {
    return VertexLine(p[0] * 128 / 127, p[1] * 128 / 127, p[2] * 128 / 127);
}

QString XYToStr(double a, double b) { return "vt " + Fixed8(1 - a) + " " + Fixed8(1 - b); }

QString FToStr3(int32_t p0, int32_t p1, int32_t p2, int32_t t0, int32_t t1, int32_t t2) {
    return "f " + Int(p0) + "/" + Int(t0) + "/ " + Int(p1) + "/" + Int(t1) + "/ " + Int(p2) + "/" + Int(t2) + "/";
}

QString FToStr4(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t t0, int32_t t1, int32_t t2, int32_t t3) {
    return FToStr3(p0, p1, p2, t0, t1, t2) + " " + Int(p3) + "/" + Int(t3) + "/";
}

QStringList OBJGridLines(const TCS& CS, const QString& materialFile, bool triangles) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const TOBJNumbering n{CS.ScType, I, J, I - 1, J - 1, J - 2, triangles};
    const bool sphere = CS.ScType == SCTYPE_SPHERE;
    const auto vertexLine = [](const TDbl3D& p) { return MaximizeWithSymmetry ? AVToStrSymm(p) : AVToStrMax(p); };

    QStringList vertices;
    if (sphere) {
        const int32_t poleCopies = triangles ? 1 : 2;
        for (int k = 0; k < poleCopies; ++k) vertices << vertexLine(CS.CP[0][0]);
        for (int32_t j = 1; j <= n.J2; ++j)
            for (int32_t i = 0; i < n.I1; ++i) vertices << vertexLine(CS.CP[i][j]);
        for (int k = 0; k < poleCopies; ++k) vertices << vertexLine(CS.CP[n.I1][n.J1]);
    } else {
        const int32_t rows = CS.ScType == SCTYPE_TORUS ? n.J1 : J;
        const int32_t columns = CS.ScType == SCTYPE_PLANE ? I : n.I1;
        for (int32_t j = 0; j < rows; ++j)
            for (int32_t i = 0; i < columns; ++i) vertices << vertexLine(CS.CP[i][j]);
    }

    QStringList textures;
    const auto textureLine = [&](int32_t i, int32_t j) {
        textures << XYToStr(1 - double(i) / n.I1, 1 - double(j) / n.J1);
    };
    if (sphere && triangles) {
        for (int32_t i = 0; i < n.I1; ++i) textureLine(i, 0);
        for (int32_t j = 1; j <= n.J2; ++j)
            for (int32_t i = 0; i <= n.I1; ++i) textureLine(i, j);
        for (int32_t i = 1; i <= n.I1; ++i) textureLine(i, n.J1);
    } else {
        for (int32_t j = 0; j <= n.J1; ++j)
            for (int32_t i = 0; i <= n.I1; ++i) textureLine(i, j);
    }

    QStringList faces;
    AppendFaces(n, faces);

    const QString counts = Int(vertices.size()) + " vertices, " + Int(faces.size()) + " faces";
    QStringList lines{"# Exported from VORTEL Series", "mtllib " + materialFile, "o DUMEL_TESKA",
                      (sphere ? "# " : "#") + counts, "g DUMEL_default", "usemtl dumel"};
    return lines + vertices + textures + faces;
}

QStringList MTLLines(const QString& textureFile) { return {"newmtl dumel", "map_Kd " + textureFile}; }

namespace {

void StageOBJ(FileSet& files, const TCS& CS, const TOBJFileNames& names, bool triangles) {
    files.AddLines(names.Material, MTLLines(QFileInfo(names.Texture).fileName()));
    files.AddLines(names.Mesh, OBJGridLines(CS, QFileInfo(names.Material).fileName(), triangles));
}

}  // namespace

void CSSaveToOBJ(const TCS& CS, const TOBJFileNames& names, bool triangles) {
    FileSet files;
    StageOBJ(files, CS, names, triangles);
    files.Commit();
}

double S2FB(const QString& s) {
    double v = 0;
    return ParseDouble(s.toStdString(), v) ? v : 0;
}

QString _ExpandFileName(const QString& folder, const QString& name) {
    if (QFileInfo(name).isAbsolute()) return name;
    const QDir dir(folder);
    if (!dir.exists()) return QString();
    return QDir::cleanPath(dir.absoluteFilePath(name));
}

QString OBJNormalise(const QString& line) {
    QString s = line;
    s.replace(QChar('\t'), QChar(' ')).replace(QChar(','), QChar('.'));
    return s.trimmed();
}

QStringList OBJWords(const QString& s) {
    QStringList words;
    const qsizetype n = s.size();
    qsizetype k = 0;
    while (k < n) {
        while (k < n && s[k] == ' ') ++k;
        if (k >= n) break;
        QString word;
        if (s[k] == '"') {
            // A quoted word runs to the closing quote; a doubled quote inside stands for one quote.
            ++k;
            while (k < n) {
                if (s[k] == '"') {
                    if (k + 1 < n && s[k + 1] == '"') {
                        word += '"';
                        k += 2;
                        continue;
                    }
                    ++k;
                    break;
                }
                word += s[k++];
            }
        } else {
            while (k < n && s[k] != ' ') word += s[k++];
        }
        words << word;
    }
    return words;
}

namespace {

// The file named by a "mtllib" or "map_Kd" line, made absolute against the folder; a null string when the line
// names none. Names are taken from the line before the decimal-comma change, which is for numbers only; a name
// with blanks, as the writer puts it unquoted, is taken whole when such a file exists, else the first word counts.
QString NamedFile(const QString& folder, const QString& rawLine) {
    const QString line = QString(rawLine).replace(QChar('\t'), QChar(' ')).trimmed();
    const QStringList words = OBJWords(line);
    if (words.size() < 2) return QString();
    if (words.size() > 2) {
        const QString whole = _ExpandFileName(folder, line.mid(line.indexOf(' ')).trimmed());
        if (!whole.isEmpty() && QFileInfo::exists(whole)) return whole;
    }
    return _ExpandFileName(folder, words[1]);
}

}  // namespace

void GetTxFileFromMTL(const QString& materialFile, QString& textureFile) {
    textureFile.clear();
    const QString folder = QFileInfo(materialFile).absolutePath();
    for (const QString& raw : LoadLines(materialFile)) {
        const QString line = OBJNormalise(raw);
        if (!line.startsWith("map_Kd")) continue;
        const QString name = NamedFile(folder, raw);
        if (!name.isNull()) textureFile = name;
    }
}

namespace {

// The fallback proper; `recognised` tells whether the vertex count was one of the export's.
int32_t LoadSphereVertices(TCS& CS, const QStringList& lines, bool& recognised) {
    struct TSize { int32_t vertices, columns, rows; };
    static constexpr TSize kSizes[] = {{994, 33, 33},  {962, 65, 17},  {898, 129, 9}, {770, 257, 5},
                                       {1010, 17, 65}, {1018, 9, 129}, {1022, 5, 257}};
    int32_t count = 0;
    for (const QString& line : lines)
        if (line.startsWith("v ")) ++count;
    const TSize* size = nullptr;
    for (const TSize& s : kSizes)
        if (s.vertices == count) size = &s;
    recognised = size != nullptr;
    if (!recognised) return -1;

    CS.ScType = SCTYPE_SPHERE;
    CS.CPMaxI = size->columns;
    CS.CPMaxJ = size->rows;
    ARSet(CS);
    const int32_t I1 = CS.CPMaxI - 1, J1 = CS.CPMaxJ - 1;
    int32_t result = 0;
    int32_t index = 0;
    for (const QString& line : lines) {
        if (!line.startsWith("v ")) continue;
        // A malformed line still takes its place in the order, so the points after it stay where they belong.
        const int32_t k = index++;
        const QStringList words = OBJWords(line);
        if (words.size() != 4) {
            result = -1;
            continue;
        }
        const TDbl3D p{S2FB(words[1]), S2FB(words[2]), S2FB(words[3])};
        if (k == 0) {
            for (int32_t i = 0; i <= I1; ++i) CS.CP[i][0] = p;
        } else if (k == count - 1) {
            for (int32_t i = 0; i <= I1; ++i) CS.CP[i][J1] = p;
        } else {
            const int32_t i = (k - 1) % I1, j = 1 + (k - 1) / I1;
            CS.CP[i][j] = p;
            if (i == 0) CS.CP[I1][j] = p;
        }
    }
    return result;
}

}  // namespace

int32_t CSLoadFromOBJR(TCS& CS, const QStringList& lines) {
    bool recognised = false;
    return LoadSphereVertices(CS, lines, recognised);
}

int32_t CSLoadFromOBJ(TCS& CS, const QString& fileName, QString& materialFile, int32_t typeHint) {
    materialFile.clear();
    const QString folder = QFileInfo(fileName).absolutePath();
    const QStringList raw = LoadLines(fileName);
    QStringList lines;
    lines.reserve(raw.size());
    for (const QString& line : raw) lines << OBJNormalise(line);

    // Size pass: the smallest positive texture coordinate on each axis gives the number of cells.
    int32_t U = 0, V = 0;
    for (qsizetype k = 0; k < lines.size(); ++k) {
        const QString& line = lines[k];
        if (line.startsWith("vt")) {
            const QStringList words = OBJWords(line);
            if (words.size() < 3 || words[0] != "vt") continue;
            const double u = S2FB(words[1]), v = S2FB(words[2]);
            if (u > 0) U = std::max(U, Round(1 / u));
            if (v > 0) V = std::max(V, Round(1 / v));
        } else if (line.startsWith("mtllib")) {
            if (OBJWords(line).value(0) != "mtllib") continue;
            const QString name = NamedFile(folder, raw[k]);
            if (!name.isNull()) materialFile = name;
        }
    }
    const auto cellsValid = [](int32_t c) { return c >= 4 && c <= 256 && IsPowerOfTwo(c); };
    if (!cellsValid(U) || !cellsValid(V)) {
        bool recognised = false;
        const int32_t result = LoadSphereVertices(CS, lines, recognised);
        // An unrecognised file leaves the grid exactly as it was.
        if (recognised) CSOptimize(CS);
        return result;
    }
    const int32_t I = U + 1, J = V + 1, I1 = U, J1 = V;

    // Parse pass, in file order.
    std::vector<TFace> faces;
    std::vector<Tex> texs;
    std::vector<TDbl3D> points;
    int64_t triangles = 0;
    for (const QString& line : lines) {
        if (line.isEmpty() || (line[0] != 'f' && line[0] != 'v')) continue;
        const QStringList words = OBJWords(line);
        if (words.isEmpty()) continue;
        if (words[0] == "f") {
            if (words.size() != 4 && words.size() != 5) continue;
            TFace face;
            face.c = int32_t(words.size()) - 1;
            for (int32_t k = 0; k < face.c; ++k) {
                const QStringList parts = words[k + 1].split('/');
                face.p[k] = CornerNumber(parts[0]);
                // "v//vn" names no texture coordinate.
                face.t[k] = parts.size() >= 2 && !parts[1].isEmpty() ? CornerNumber(parts[1]) : -1;
            }
            triangles += face.c == 3 ? 1 : 2;
            faces.push_back(face);
        } else if (words[0] == "vt") {
            // Every texture line takes its number, so a short one does not shift the numbers after it.
            if (words.size() >= 3)
                texs.push_back({Round(S2FB(words[1]) * I1), Round(S2FB(words[2]) * J1)});
            else
                texs.push_back({-1, -1});
        } else if (words[0] == "v") {
            points.push_back(words.size() == 4 ? TDbl3D{S2FB(words[1]), S2FB(words[2]), S2FB(words[3])}
                                               : TDbl3D{0, 0, 0});
        }
    }

    CS.CPMaxI = I;
    CS.CPMaxJ = J;
    ARSet(CS);
    const int64_t vertexCount = int64_t(points.size());
    const bool singlePole = triangles == int64_t(2) * I1 * (J1 - 1) ||
                            (triangles == int64_t(2) * I1 * J1 && vertexCount == int64_t(J1 - 1) * I1 + 2);

    // The vertex of each grid position: its texture entries in file order, each looked up in the first face corner
    // that uses it; the first entry some face uses decides. Numbers outside the file's vertices name no vertex.
    std::vector<int32_t> cornerVertex(texs.size(), 0);  // 0: no face corner uses this texture entry
    for (const TFace& face : faces)
        for (int32_t k = 0; k < face.c; ++k) {
            const int32_t t = face.t[k];
            if (t >= 1 && size_t(t) <= texs.size() && cornerVertex[t - 1] == 0) cornerVertex[t - 1] = face.p[k];
        }
    std::vector<int32_t> found(size_t(I) * J, 0);  // 0: not found yet
    for (size_t k = 0; k < texs.size(); ++k) {
        const auto [i, j] = texs[k];
        if (i < 0 || i >= I || j < 0 || j >= J || cornerVertex[k] == 0) continue;
        int32_t& slot = found[size_t(j) * I + i];
        if (slot == 0) slot = cornerVertex[k];
    }

    std::array<bool, 4> missing{};  // corners (I1, 0), (0, J1), (I1, J1), (0, 0)
    for (int32_t j = 0; j < J; ++j) {
        for (int32_t i = 0; i < I; ++i) {
            const int32_t v = found[size_t(j) * I + i];
            if (v >= 1 && v <= vertexCount) {
                CS.CP[i][j] = points[size_t(v) - 1];
            } else if (singlePole) {
                if (i == I1 && j == 0) missing[0] = true;
                if (i == 0 && j == J1) missing[1] = true;
                if (i == I1 && j == J1) missing[2] = true;
                if (i == 0 && j == 0) missing[3] = true;
            } else {
                CS.CP[i][j] = {0, 0, 0};
            }
        }
    }
    if (missing[0]) CS.CP[I1][0] = CS.CP[0][0];
    if (missing[1]) CS.CP[0][J1] = CS.CP[I1][J1];
    if (missing[2]) CS.CP[I1][J1] = CS.CP[0][J1];
    if (missing[3]) CS.CP[0][0] = CS.CP[I1][0];
    CS.ScType = FSCType(CS, typeHint);
    CSMarge(CS, 0);
    CSOptimize(CS);
    return 0;
}

void CSSaveToOBJ(const TCS& CS, QString& FileName, bool triangles) {
    const QString base = FileNameStripExt(FileName);
    TOBJFileNames names;
    names.Texture = base + QStringLiteral(".png");
    // Picture, library and mesh replace their earlier files all together, or none of them does.
    FileSet files;
    BitmapToFile(names.Texture, TxBmp, true, &files);
    names.Material = FileNameNewBase(base, QStringLiteral(".mtl"));
    names.Mesh = FileNameNewBase(base, QStringLiteral(".obj"));
    StageOBJ(files, CS, names, triangles);
    files.Commit();
    FileName = names.Mesh;
}
