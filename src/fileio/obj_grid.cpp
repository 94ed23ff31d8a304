#include "fileio/obj_grid.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <QDir>
#include <QFileInfo>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "engine/texture_pictures.h"
#include "fileio/output_names.h"
#include "platform/file_set.h"
#include "platform/numbers.h"
#include "platform/text_buffer.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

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
    // The line counts of the file, for its count comment ahead of the lines.
    int64_t VertexLines() const {
        switch (type) {
        case SCTYPE_SPHERE: return int64_t(I1) * J2 + (triangles ? 2 : 4);
        case SCTYPE_TORUS: return int64_t(I1) * J1;
        case SCTYPE_PLANE: return int64_t(I) * J;
        case SCTYPE_CYLINDER: return int64_t(I1) * J;
        }
        return 0;
    }
    int64_t FaceLines() const {
        if (!triangles) return int64_t(I1) * J1;
        return 2 * int64_t(I1) * (type == SCTYPE_SPHERE ? J2 : J1);
    }
};

// Lines without their line feed.
void VertexText(TextBuffer& out, double x, double y, double z) {
    out << "v ";
    out.Fixed(x, 8) << ' ';
    out.Fixed(y, 8) << ' ';
    out.Fixed(z, 8);
}
void VertexText(TextBuffer& out, const TDbl3D& p, bool symmetric) {
    if (symmetric) VertexText(out, p[0] * 128 / 127, p[1] * 128 / 127, p[2] * 128 / 127);
    else VertexText(out, p[0], p[1], p[2]);
}
void TextureText(TextBuffer& out, double a, double b) {
    out << "vt ";
    out.Fixed(1 - a, 8) << ' ';
    out.Fixed(1 - b, 8);
}
void CornerText(TextBuffer& out, int32_t p, int32_t t) {
    out << ' ';
    out.Int(p) << '/';
    out.Int(t) << '/';
}
void FaceText(TextBuffer& out, int32_t p0, int32_t p1, int32_t p2, int32_t t0, int32_t t1, int32_t t2) {
    out << 'f';
    CornerText(out, p0, t0);
    CornerText(out, p1, t1);
    CornerText(out, p2, t2);
}
void FaceText(TextBuffer& out, int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t t0, int32_t t1, int32_t t2,
              int32_t t3) {
    FaceText(out, p0, p1, p2, t0, t1, t2);
    CornerText(out, p3, t3);
}

void AppendFaces(const TOBJNumbering& n, TextBuffer& out) {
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
                    FaceText(out, bottomPole1, n.Vertex(i + 1, 1), n.Vertex(i, 1), n.Texture(i, 0), tC, tD);
                } else if (top) {
                    FaceText(out, n.Vertex(i, j), n.Vertex(i + 1, j), topPole, tA, tB, n.Texture(i + 1, n.J1));
                } else {
                    const int32_t a = n.Vertex(i, j), b = n.Vertex(i + 1, j);
                    const int32_t c = n.Vertex(i + 1, j + 1), d = n.Vertex(i, j + 1);
                    FaceText(out, a, b, c, tA, tB, tC);
                    out << '\n';
                    FaceText(out, a, c, d, tA, tC, tD);
                }
            } else {
                const int32_t a = bottom ? bottomPole1 : n.Vertex(i, j);
                const int32_t b = bottom ? bottomPole2 : n.Vertex(i + 1, j);
                const int32_t c = top ? topPole2 : n.Vertex(i + 1, j + 1);
                const int32_t d = top ? topPole1 : n.Vertex(i, j + 1);
                FaceText(out, a, b, c, d, tA, tB, tC, tD);
            }
            out << '\n';
        }
    }
}

// The whole OBJ file, byte-order mark and the last line feed included.
TextBuffer OBJGridText(const TCS& CS, const QString& materialFile, bool triangles) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    const TOBJNumbering n{CS.ScType, I, J, I - 1, J - 1, J - 2, triangles};
    const bool sphere = CS.ScType == SCTYPE_SPHERE;
    const bool symmetric = MaximizeWithSymmetry;
    const int64_t vertexLines = n.VertexLines(), faceLines = n.FaceLines();
    TextBuffer out(qsizetype(vertexLines * 40 + int64_t(I) * J * 24 + faceLines * (triangles ? 48 : 64) + 512));

    out << "# Exported from VORTEL Series\nmtllib " << materialFile << "\no DUMEL_TESKA\n" << (sphere ? "# " : "#");
    out.Int(vertexLines) << " vertices, ";
    out.Int(faceLines) << " faces\ng DUMEL_default\nusemtl dumel\n";

    const auto vertex = [&](const TDbl3D& p) {
        VertexText(out, p, symmetric);
        out << '\n';
    };
    if (sphere) {
        const int32_t poleCopies = triangles ? 1 : 2;
        for (int k = 0; k < poleCopies; ++k) vertex(CS.CP[0][0]);
        for (int32_t j = 1; j <= n.J2; ++j)
            for (int32_t i = 0; i < n.I1; ++i) vertex(CS.CP[i][j]);
        for (int k = 0; k < poleCopies; ++k) vertex(CS.CP[n.I1][n.J1]);
    } else {
        const int32_t rows = CS.ScType == SCTYPE_TORUS ? n.J1 : J;
        const int32_t columns = CS.ScType == SCTYPE_PLANE ? I : n.I1;
        for (int32_t j = 0; j < rows; ++j)
            for (int32_t i = 0; i < columns; ++i) vertex(CS.CP[i][j]);
    }

    const auto texture = [&](int32_t i, int32_t j) {
        TextureText(out, 1 - double(i) / n.I1, 1 - double(j) / n.J1);
        out << '\n';
    };
    if (sphere && triangles) {
        for (int32_t i = 0; i < n.I1; ++i) texture(i, 0);
        for (int32_t j = 1; j <= n.J2; ++j)
            for (int32_t i = 0; i <= n.I1; ++i) texture(i, j);
        for (int32_t i = 1; i <= n.I1; ++i) texture(i, n.J1);
    } else {
        for (int32_t j = 0; j <= n.J1; ++j)
            for (int32_t i = 0; i <= n.I1; ++i) texture(i, j);
    }

    AppendFaces(n, out);
    return out;
}

TextBuffer MTLText(const QString& textureFile) {
    TextBuffer out(64 + 3 * textureFile.size());
    out << "newmtl dumel\nmap_Kd " << textureFile << '\n';
    return out;
}

// The lines of a text made here, without the byte-order mark and the last line feed.
QStringList TextLinesOf(const TextBuffer& text) {
    std::string_view view = text.View();
    view.remove_prefix(3);
    view.remove_suffix(1);
    return QString::fromUtf8(view.data(), qsizetype(view.size())).split(u'\n');
}

}  // namespace

QString AVToStrMax(const TDbl3D& p) { return LineText([&](TextBuffer& out) { VertexText(out, p, false); }); }

QString AVToStrSymm(const TDbl3D& p) { return LineText([&](TextBuffer& out) { VertexText(out, p, true); }); }

QString XYToStr(double a, double b) { return LineText([&](TextBuffer& out) { TextureText(out, a, b); }); }

QString FToStr3(int32_t p0, int32_t p1, int32_t p2, int32_t t0, int32_t t1, int32_t t2) {
    return LineText([&](TextBuffer& out) { FaceText(out, p0, p1, p2, t0, t1, t2); });
}

QString FToStr4(int32_t p0, int32_t p1, int32_t p2, int32_t p3, int32_t t0, int32_t t1, int32_t t2, int32_t t3) {
    return LineText([&](TextBuffer& out) { FaceText(out, p0, p1, p2, p3, t0, t1, t2, t3); });
}

QStringList detail::OBJGridLines(const TCS& CS, const QString& materialFile, bool triangles) {
    return TextLinesOf(OBJGridText(CS, materialFile, triangles));
}

QStringList MTLLines(const QString& textureFile) { return TextLinesOf(MTLText(textureFile)); }

namespace {

void StageOBJ(FileSet& files, const TCS& CS, const TOBJFileNames& names, bool triangles) {
    files.Add(names.Material, [&](const QString& temporary) {
        MTLText(QFileInfo(names.Texture).fileName()).Save(temporary);
    });
    files.Add(names.Mesh, [&](const QString& temporary) {
        OBJGridText(CS, QFileInfo(names.Material).fileName(), triangles).Save(temporary);
    });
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

QString detail::_ExpandFileName(const QString& folder, const QString& name) {
    if (QFileInfo(name).isAbsolute()) return name;
    const QDir dir(folder);
    if (!dir.exists()) return QString();
    return QDir::cleanPath(dir.absoluteFilePath(name));
}

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

// The words of one OBJ line, read in place: tabs count as blanks, and a word in double quotes may hold blanks (a
// doubled quote inside stands for one quote). A word stays valid until the next one is read. Commas are left as they
// are: they stand for points in numbers only (NumberWord), never in names.
class OBJWordReader {
public:
    // `trimmed`: the line without the spaces at its ends (TrimSpaces).
    explicit OBJWordReader(std::string_view trimmed) : s_(trimmed) {}

    bool Next(std::string_view& word) {
        const size_t n = s_.size();
        while (k_ < n && IsBlank(s_[k_])) ++k_;
        if (k_ >= n) return false;
        if (s_[k_] != '"') {
            const size_t start = k_;
            while (k_ < n && !IsBlank(s_[k_])) ++k_;
            word = s_.substr(start, k_ - start);
            return true;
        }
        // A quoted word runs to the closing quote, and the next word starts right after it.
        quoted_.clear();
        for (++k_; k_ < n; ++k_) {
            if (s_[k_] == '"') {
                if (k_ + 1 < n && s_[k_ + 1] == '"') {
                    quoted_ += '"';
                    ++k_;
                    continue;
                }
                ++k_;
                break;
            }
            quoted_ += s_[k_] == '\t' ? ' ' : s_[k_];
        }
        word = quoted_;
        return true;
    }

private:
    std::string_view s_;
    size_t k_ = 0;
    std::string quoted_;
};

// The first word of a line when it is not quoted (the reader's line kinds: "v", "vt", "f", "mtllib"); empty else.
std::string_view Keyword(std::string_view trimmed) {
    if (trimmed.empty() || trimmed.front() == '"') return {};
    size_t k = 0;
    while (k < trimmed.size() && !IsBlank(trimmed[k])) ++k;
    return trimmed.substr(0, k);
}

// A coordinate word; a decimal comma reads as a point, anything unreadable (NaN and infinity too) as 0.
double NumberWord(std::string_view word) {
    double v = 0;
    if (std::none_of(word.begin(), word.end(), [](char c) { return c == ','; })) return ParseDouble(word, v) ? v : 0;
    std::string copy(word);
    std::replace(copy.begin(), copy.end(), ',', '.');
    return ParseDouble(copy, v) ? v : 0;
}

// A vertex or texture number of a face corner; unreadable: 1.
int32_t CornerNumber(std::string_view part) {
    // Up to nine plain digits, by far the usual number, without the general parser's checks.
    if (!part.empty() && part.size() <= 9) {
        int32_t v = 0;
        size_t k = 0;
        for (; k < part.size() && part[k] >= '0' && part[k] <= '9'; ++k) v = v * 10 + (part[k] - '0');
        if (k == part.size()) return v;
    }
    int32_t v = 0;
    return ParseInt(part, v) ? v : 1;
}

// A corner word "p/t/...": vertex number p and texture number t (-1 when the corner names none).
void Corner(std::string_view word, int32_t& p, int32_t& t) {
    // Words are short: a plain loop finds the slashes faster than a library search.
    const auto slashAt = [&](size_t from) {
        while (from < word.size() && word[from] != '/') ++from;
        return from;
    };
    const size_t slash = slashAt(0);
    p = CornerNumber(word.substr(0, slash));
    t = -1;
    if (slash == word.size()) return;
    const std::string_view part = word.substr(slash + 1, slashAt(slash + 1) - slash - 1);
    // "v//vn" names no texture coordinate.
    if (!part.empty()) t = CornerNumber(part);
}

// The point of a vertex line ("v x y z"); (0, 0, 0) when the line does not hold exactly four words. `complete`
// tells whether it did.
TDbl3D VertexPoint(std::string_view trimmed, bool& complete) {
    OBJWordReader words(trimmed);
    std::string_view word;
    TDbl3D p{0, 0, 0};
    int count = 0;
    while (words.Next(word)) {
        if (count >= 1 && count <= 3) p[size_t(count - 1)] = NumberWord(word);
        if (++count > 4) break;
    }
    complete = count == 4;
    return complete ? p : TDbl3D{0, 0, 0};
}

// The file named by a "mtllib" or "map_Kd" line, made absolute against the folder; a null string when the line
// names none. Names are taken from the line before the decimal-comma change, which is for numbers only; a name
// with blanks, as the writer puts it unquoted, is taken whole when such a file exists, else the first word counts.
QString NamedFile(const QString& folder, std::string_view rawLine) {
    // Two words are looked at and a third only looked for: a line of millions of words makes no list of them. A line
    // longer than any path the system takes names no file as a whole and is not copied to be looked for.
    constexpr size_t kLongestPath = 4096;
    const std::string_view trimmed = TrimSpaces(rawLine);
    OBJWordReader words(trimmed);
    std::string_view word;
    if (!words.Next(word) || !words.Next(word)) return QString();
    const QString second = TextOf(word);
    if (trimmed.size() <= kLongestPath && words.Next(word)) {
        const QString line = TextOf(trimmed).replace(QChar('\t'), QChar(' '));
        const QString whole = detail::_ExpandFileName(folder, line.mid(line.indexOf(' ')).trimmed());
        if (!whole.isEmpty() && QFileInfo::exists(whole)) return whole;
    }
    return detail::_ExpandFileName(folder, second);
}

// Calls `line` with every line of the text, raw and trimmed, until it answers false.
template <typename Line>
void EachLine(std::string_view text, Line line) {
    TextLines lines(text);
    std::string_view l;
    while (lines.Next(l))
        if (!line(l, TrimSpaces(l))) return;
}

// The part of a text from the start of one line to the end of another, taken line by line: walked as lines, it gives
// the lines between as the whole text does.
struct TextSpan {
    size_t begin = 0, end = 0;
    void Take(std::string_view text, std::string_view line) {
        const size_t at = size_t(line.data() - text.data());
        if (end == 0) begin = at;
        end = at + line.size();
    }
    std::string_view Of(std::string_view text) const { return text.substr(begin, end - begin); }
};

}  // namespace

void GetTxFileFromMTL(const QString& materialFile, QString& textureFile) {
    textureFile.clear();
    const QString folder = QFileInfo(materialFile).absolutePath();
    const QByteArray text = LoadTextUtf8(materialFile);
    EachLine(std::string_view(text.constData(), size_t(text.size())), [&](std::string_view raw, std::string_view line) {
        if (!line.starts_with("map_Kd")) return true;
        const QString name = NamedFile(folder, raw);
        if (!name.isNull()) textureFile = name;
        return true;
    });
}

namespace {

// The fallback proper; `recognised` tells whether the vertex count was one of the export's. `eachLine` calls its
// argument with every line of the file, trimmed.
// Why a file gives no grid, in the user's words.
TReadResult NoGridSize() {
    return TReadResult::NoSculpt(
        QStringLiteral("Neither its texture coordinates nor its number of vertices give a grid size."));
}
TReadResult PointsMissing() {
    return TReadResult::NoSculpt(QStringLiteral("Some grid points have no vertex; the file may be cut short."));
}

template <typename EachLineOfFile>
TReadResult LoadSphereVertices(TCS& CS, EachLineOfFile eachLine, bool& recognised) {
    struct TSize { int32_t vertices, columns, rows; };
    static constexpr TSize kSizes[] = {{994, 33, 33},  {962, 65, 17},  {898, 129, 9}, {770, 257, 5},
                                       {1010, 17, 65}, {1018, 9, 129}, {1022, 5, 257}};
    const auto isVertex = [](std::string_view t) { return t.size() >= 2 && t[0] == 'v' && IsBlank(t[1]); };
    int32_t count = 0;
    eachLine([&](std::string_view line) { count += isVertex(line); });
    const TSize* size = nullptr;
    for (const TSize& s : kSizes)
        if (s.vertices == count) size = &s;
    recognised = size != nullptr;
    if (!recognised) return NoGridSize();

    CS.ScType = SCTYPE_SPHERE;
    CS.CPMaxI = size->columns;
    CS.CPMaxJ = size->rows;
    ARSet(CS);
    const int32_t I1 = CS.CPMaxI - 1, J1 = CS.CPMaxJ - 1;
    bool whole = true;
    int32_t index = 0;
    eachLine([&](std::string_view line) {
        if (!isVertex(line)) return;
        // A malformed line still takes its place in the order, so the points after it stay where they belong.
        const int32_t k = index++;
        bool complete = false;
        const TDbl3D p = VertexPoint(line, complete);
        if (!complete) {
            whole = false;
            return;
        }
        if (k == 0) {
            for (int32_t i = 0; i <= I1; ++i) CS.CP[i][0] = p;
        } else if (k == count - 1) {
            for (int32_t i = 0; i <= I1; ++i) CS.CP[i][J1] = p;
        } else {
            const int32_t i = (k - 1) % I1, j = 1 + (k - 1) / I1;
            CS.CP[i][j] = p;
            if (i == 0) CS.CP[I1][j] = p;
        }
    });
    return whole ? TReadResult::Read() : PointsMissing();
}

bool IsPowerOfTwo(int32_t v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace

TReadResult CSLoadFromOBJR(TCS& CS, const QStringList& lines) {
    bool recognised = false;
    const auto eachLine = [&](auto line) {
        for (const QString& l : lines) {
            const QByteArray utf8 = l.toUtf8();
            line(TrimSpaces(std::string_view(utf8.constData(), size_t(utf8.size()))));
        }
    };
    return LoadSphereVertices(CS, eachLine, recognised);
}

// The file is walked in place in a few passes, each keeping only what the next one needs (a number per texture
// entry, one per grid position), so that no file, however made, takes more memory than a small multiple of itself.
TReadResult CSLoadFromOBJ(TCS& CS, const QString& fileName, QString& materialFile, int32_t typeHint) {
    materialFile.clear();
    const QString folder = QFileInfo(fileName).absolutePath();
    const QByteArray bytes = LoadTextUtf8(fileName);
    const std::string_view text(bytes.constData(), size_t(bytes.size()));

    // First pass: the smallest positive texture coordinate on each axis gives the number of cells; the vertex of each
    // texture entry is that of the first face corner, in file order, that uses it. A corner can only name an entry
    // the file has room for, so the list of entries grows no larger than the file.
    int32_t U = 0, V = 0;
    size_t textureCount = 0;
    const size_t entryRoom = text.size() / 2 + 1;
    std::vector<int32_t> cornerVertex;  // 0: no face corner uses this texture entry
    int64_t triangles = 0, vertexCount = 0;
    // The stretches of the text that hold the vertex and the texture lines, for the passes that need only those.
    TextSpan vertexLines, textureLines;
    EachLine(text, [&](std::string_view raw, std::string_view line) {
        const std::string_view keyword = Keyword(line);
        if (keyword == "v") {
            ++vertexCount;
            vertexLines.Take(text, raw);
        } else if (keyword == "f") {
            std::array<int32_t, 4> p{}, t{};
            int32_t corners = 0;
            OBJWordReader words(line);
            std::string_view word;
            words.Next(word);
            while (words.Next(word)) {
                if (corners == 4) return true;  // faces of 3 or 4 corners only
                Corner(word, p[size_t(corners)], t[size_t(corners)]);
                ++corners;
            }
            if (corners < 3) return true;
            triangles += corners == 3 ? 1 : 2;
            for (int32_t k = 0; k < corners; ++k) {
                const int32_t tk = t[size_t(k)];
                if (tk < 1 || size_t(tk) > entryRoom) continue;
                if (cornerVertex.size() < size_t(tk)) cornerVertex.resize(std::max(size_t(tk), cornerVertex.size() * 2), 0);
                if (cornerVertex[size_t(tk) - 1] == 0) cornerVertex[size_t(tk) - 1] = p[size_t(k)];
            }
        } else if (keyword == "vt") {
            ++textureCount;
            textureLines.Take(text, raw);
            OBJWordReader words(line);
            std::string_view word;
            words.Next(word);
            if (!words.Next(word)) return true;
            const double u = NumberWord(word);
            if (!words.Next(word)) return true;
            const double v = NumberWord(word);
            if (u > 0) U = std::max(U, Round(1 / u));
            if (v > 0) V = std::max(V, Round(1 / v));
        } else if (keyword == "mtllib") {
            const QString name = NamedFile(folder, raw);
            if (!name.isNull()) materialFile = name;
        }
        return true;
    });
    const auto cellsValid = [](int32_t c) { return c >= 4 && c <= 256 && IsPowerOfTwo(c); };
    if (!cellsValid(U) || !cellsValid(V)) {
        bool recognised = false;
        const auto eachLine = [&](auto line) {
            EachLine(text, [&](std::string_view, std::string_view trimmed) {
                line(trimmed);
                return true;
            });
        };
        TReadResult result = LoadSphereVertices(CS, eachLine, recognised);
        // An unrecognised file leaves the grid exactly as it was.
        if (recognised) CSOptimize(CS);
        return result;
    }
    const int32_t I = U + 1, J = V + 1, I1 = U, J1 = V;
    cornerVertex.resize(textureCount, 0);  // corners naming entries the file lacks name nothing

    // Texture pass: the vertex of each grid position: its texture entries in file order, the first one some face
    // uses decides.
    std::vector<int32_t> found(size_t(I) * J, 0);  // 0: not found yet
    size_t entry = 0;
    EachLine(textureLines.Of(text), [&](std::string_view, std::string_view line) {
        if (Keyword(line) != "vt") return true;
        const size_t k = entry++;
        OBJWordReader words(line);
        std::string_view word;
        words.Next(word);
        if (!words.Next(word)) return true;  // a short line takes its number but names no position
        const int32_t i = Round(NumberWord(word) * I1);
        if (!words.Next(word)) return true;
        const int32_t j = Round(NumberWord(word) * J1);
        if (i < 0 || i >= I || j < 0 || j >= J || cornerVertex[k] == 0) return true;
        int32_t& slot = found[size_t(j) * I + i];
        if (slot == 0) slot = cornerVertex[k];
        return true;
    });
    cornerVertex = {};

    CS.CPMaxI = I;
    CS.CPMaxJ = J;
    ARSet(CS);
    const bool singlePole = triangles == int64_t(2) * I1 * (J1 - 1) ||
                            (triangles == int64_t(2) * I1 * J1 && vertexCount == int64_t(J1 - 1) * I1 + 2);

    // Vertex pass: only the vertices some grid position names are read. Numbers outside the file's vertices name no
    // vertex.
    std::vector<std::pair<int32_t, int32_t>> wanted;  // vertex number, grid position
    for (size_t k = 0; k < found.size(); ++k)
        if (found[k] >= 1 && found[k] <= vertexCount) wanted.emplace_back(found[k], int32_t(k));
    std::sort(wanted.begin(), wanted.end());
    auto next = wanted.begin();
    int32_t number = 0;
    if (!wanted.empty()) EachLine(vertexLines.Of(text), [&](std::string_view, std::string_view line) {
        if (Keyword(line) != "v" || ++number != next->first) return true;
        bool complete = false;
        const TDbl3D p = VertexPoint(line, complete);
        for (; next != wanted.end() && next->first == number; ++next)
            CS.CP[next->second % I][next->second / I] = p;
        return next != wanted.end();
    });

    std::array<bool, 4> missing{};  // corners (I1, 0), (0, J1), (I1, J1), (0, 0)
    bool whole = true;  // every grid point got a vertex of the file
    for (int32_t j = 0; j < J; ++j) {
        for (int32_t i = 0; i < I; ++i) {
            const int32_t v = found[size_t(j) * I + i];
            if (v >= 1 && v <= vertexCount) continue;
            const bool corner = (i == 0 || i == I1) && (j == 0 || j == J1);
            if (singlePole && corner) {
                if (i == I1 && j == 0) missing[0] = true;
                if (i == 0 && j == J1) missing[1] = true;
                if (i == I1 && j == J1) missing[2] = true;
                if (i == 0 && j == 0) missing[3] = true;
                continue;
            }
            if (!singlePole) CS.CP[i][j] = {0, 0, 0};
            whole = false;
        }
    }
    // A corner the triangle sphere leaves out is the pole point of its row; it can only be filled when the corner
    // it is taken from was found.
    if ((missing[0] && missing[3]) || (missing[1] && missing[2])) whole = false;
    if (missing[0]) CS.CP[I1][0] = CS.CP[0][0];
    if (missing[1]) CS.CP[0][J1] = CS.CP[I1][J1];
    if (missing[2]) CS.CP[I1][J1] = CS.CP[0][J1];
    if (missing[3]) CS.CP[0][0] = CS.CP[I1][0];
    CS.ScType = FSCType(CS, typeHint);
    CSMarge(CS, 0);
    CSOptimize(CS);
    return whole ? TReadResult::Read() : PointsMissing();
}

QStringList CSSaveToOBJNames(const QString& FileName) {
    const QString base = FileNameStripExt(FileName);
    return {base + QStringLiteral(".png"), base + QStringLiteral(".mtl"),
            FileNameWithExt(FileName, QStringLiteral(".obj"))};
}

void CSSaveToOBJ(const TCS& CS, QString& FileName, bool triangles) {
    const QString base = FileNameStripExt(FileName);
    TOBJFileNames names;
    names.Texture = CSSaveToOBJNames(FileName).front();
    // Picture, library and mesh replace their earlier files all together, or none of them does.
    FileSet files;
    BitmapToFile(names.Texture, TxBmp, true, &files);
    names.Material = FileNameNewBase(base, QStringLiteral(".mtl"));
    names.Mesh = FileNameNew(FileName, QStringLiteral(".obj"));
    StageOBJ(files, CS, names, triangles);
    files.Commit();
    FileName = names.Mesh;
}

}  // namespace vortel
