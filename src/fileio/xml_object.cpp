#include "fileio/xml_object.h"

#include <charconv>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QStringList>
#include <QXmlStreamReader>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/textfile.h"
#include "platform/ui_services.h"

namespace {

// Far beyond the largest file the writer makes (about 11 MB for 257 x 257 points, all locked and grouped).
constexpr qint64 kMaxXmlBytes = qint64(64) << 20;

QString Num(int32_t v) { return QString::fromStdString(FormatInt(v)); }
QString Fixed(double v, int decimals) { return QString::fromStdString(FormatFixed(v, decimals)); }

QString LeftTop(int32_t left, int32_t top) {
    return QStringLiteral("<value left=\"") + Num(left) + QStringLiteral("\" top=\"") + Num(top) + QStringLiteral("\"");
}

// The author text as XML character data: reserved characters escaped, characters XML cannot hold left out, so that
// any author text gives a file the reader accepts.
QString AuthorText(const QString& text) {
    QString clean;
    for (QChar c : text)
        if (c.unicode() >= 0x20 || c == u'\t') clean += c;
    return clean.toHtmlEscaped();
}

// A number word that names no finite value the grid could hold (NaN, infinity, overflow, underflow): refused,
// unlike other unreadable words, which read as 0.
bool NotFinite(std::string_view word) {
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    double v = 0;
    const auto res = std::from_chars(word.data(), word.data() + word.size(), v, std::chars_format::general);
    if (res.ptr != word.data() + word.size() || word.empty()) return false;
    return res.ec == std::errc::result_out_of_range || (res.ec == std::errc() && !std::isfinite(v));
}

int32_t IntAttr(const QXmlStreamAttributes& attrs, const char* name, int32_t unreadable) {
    int32_t v = unreadable;
    ParseInt(attrs.value(QLatin1String(name)).toString().toStdString(), v);
    return v;
}

// The ids in use in a grid region, so that the smallest free one is found without scanning the grid for every group
// of a file with many groups.
class GroupIds {
public:
    void Invalidate() { valid_ = false; }

    int32_t New(const TCS& cs) {
        if (!valid_) Build(cs);
        return *free_.begin();
    }

    void Change(int32_t from, int32_t to) {
        if (!valid_ || from == to) return;
        if (InRange(from) && --count_[size_t(from)] == 0) free_.insert(from);
        if (InRange(to) && count_[size_t(to)]++ == 0) free_.erase(to);
    }

private:
    bool InRange(int32_t id) const { return id >= 0 && size_t(id) < count_.size(); }

    void Build(const TCS& cs) {
        // At most columns x rows ids are in use, so one of 0 .. columns x rows is free.
        count_.assign(size_t(cs.CPMaxI) * size_t(cs.CPMaxJ) + 1, 0);
        for (int32_t i = 0; i < cs.CPMaxI; ++i)
            for (int32_t j = 0; j < cs.CPMaxJ; ++j)
                if (InRange(cs.GP[i][j])) ++count_[size_t(cs.GP[i][j])];
        free_.clear();
        for (size_t id = 0; id < count_.size(); ++id)
            if (count_[id] == 0) free_.insert(free_.end(), int32_t(id));
        valid_ = true;
    }

    std::vector<int32_t> count_;
    std::set<int32_t> free_;
    bool valid_ = false;
};

// Reads the file into a working copy of the grid; the grid takes the copy only when the whole file was read.
class XmlObjectReader {
public:
    explicit XmlObjectReader(const TCS& cs) : work_(std::make_unique<TCS>()), size_(ObjectSize) {
        work_->ScType = cs.ScType;
        work_->CPMaxI = cs.CPMaxI;
        work_->CPMaxJ = cs.CPMaxJ;
        work_->CP = cs.CP;
        work_->SP = cs.SP;
        work_->RP = cs.RP;
        work_->GP = cs.GP;
    }

    // Empty on success, else the reason.
    QString Read(const QByteArray& bytes) {
        xml_.addData(bytes);
        if (!Document()) return error_;
        // The rest of the file must be well-formed too: a file cut short or with content after the root is refused.
        while (!xml_.atEnd()) xml_.readNext();
        if (xml_.hasError()) return XmlError();
        return QString();
    }

    void Commit(TCS& cs) const {
        cs.ScType = work_->ScType;
        cs.CPMaxI = work_->CPMaxI;
        cs.CPMaxJ = work_->CPMaxJ;
        cs.CP = work_->CP;
        cs.SP = work_->SP;
        cs.RP = work_->RP;
        cs.GP = work_->GP;
        if (objectRead_) ARSet(cs);
        if (sizeRead_) {
            ObjectSize = size_;
            BEXYZSet();
        }
    }

private:
    bool Fail(const QString& text) {
        error_ = text;
        return false;
    }

    QString XmlError() const {
        return xml_.errorString() + QStringLiteral(" (line %1, column %2)").arg(xml_.lineNumber()).arg(xml_.columnNumber());
    }

    // False when the reader met an error; stops the walk at the first one.
    bool XmlOk() { return !xml_.hasError() || Fail(XmlError()); }

    bool Document() {
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            // The writer never makes a document type; refusing it keeps entity definitions out altogether.
            if (token == QXmlStreamReader::DTD) return Fail(QStringLiteral("document type definitions are not accepted."));
            if (token == QXmlStreamReader::StartElement) break;
        }
        if (!XmlOk()) return false;
        if (!xml_.isStartElement() || xml_.name() != u"document") return Fail(QStringLiteral("document not found."));
        if (xml_.attributes().value(QLatin1String("version")) != QLatin1String(kXmlObjectVersion))
            return Fail(QStringLiteral("TESKA header not found."));
        while (xml_.readNextStartElement()) {
            const QStringView name = xml_.name();
            bool ok;
            if (name == u"object") ok = Object();
            else if (name == u"xyz_size") ok = XyzSize();
            else if (name == u"vertex") ok = Values(&XmlObjectReader::Vertex);
            else if (name == u"vertex_locked") ok = Values(&XmlObjectReader::Locked);
            else if (name == u"vertex_group") ok = Group();
            else ok = Skip();
            if (!ok) return false;
        }
        return XmlOk();
    }

    bool Skip() {
        xml_.skipCurrentElement();
        return XmlOk();
    }

    bool Object() {
        TCS& w = *work_;
        const QXmlStreamAttributes attrs = xml_.attributes();
        const TScType type = StrToScType(attrs.value(QLatin1String("stitching_type")).toString());
        const int32_t columns = IntAttr(attrs, "width", w.CPMaxI);
        const int32_t rows = IntAttr(attrs, "height", w.CPMaxJ);
        if (!CSSizeValid(columns, rows))
            return Fail(QStringLiteral("object width and height must lie within %1..%2.").arg(kGridMinPoints).arg(kGridMaxPoints));
        const int32_t oldColumns = w.CPMaxI, oldRows = w.CPMaxJ;
        w.ScType = type;
        w.CPMaxI = columns;
        w.CPMaxJ = rows;
        objectRead_ = true;
        groups_.Invalidate();
        if (columns > oldColumns || rows > oldRows) FillNewPoints(oldColumns, oldRows);
        return Skip();
    }

    // Points a larger grid gains still hold whatever an earlier, larger sculpt left there: they take the start shape
    // and no flags or group until the file gives them.
    void FillNewPoints(int32_t oldColumns, int32_t oldRows) {
        TCS& w = *work_;
        auto shape = std::make_unique<TCS>();
        shape->ScType = w.ScType;
        shape->CPMaxI = w.CPMaxI;
        shape->CPMaxJ = w.CPMaxJ;
        CSCPInit(*shape);
        for (int32_t i = 0; i < w.CPMaxI; ++i)
            for (int32_t j = 0; j < w.CPMaxJ; ++j)
                if (i >= oldColumns || j >= oldRows) {
                    w.CP[i][j] = shape->CP[i][j];
                    w.SP[i][j] = false;
                    w.RP[i][j] = false;
                    w.GP[i][j] = -1;
                }
    }

    bool XyzSize() {
        const QXmlStreamAttributes attrs = xml_.attributes();
        const char* names[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            const std::string word = attrs.value(QLatin1String(names[k])).toString().toStdString();
            if (NotFinite(word)) return Fail(QStringLiteral("object size out of range: ") + QString::fromStdString(word));
            ParseDouble(word, size_[size_t(k)]);
        }
        sizeRead_ = true;
        return Skip();
    }

    using ValueHandler = bool (XmlObjectReader::*)(int32_t left, int32_t top);

    // Every "value" child of the current element, with its left and top inside the grid, goes to the handler.
    bool Values(ValueHandler handler) {
        while (xml_.readNextStartElement()) {
            if (groupPending_) {
                group_ = groups_.New(*work_);
                groupPending_ = false;
            }
            if (xml_.name() != u"value") {
                if (!Skip()) return false;
                continue;
            }
            const QXmlStreamAttributes attrs = xml_.attributes();
            const int32_t left = IntAttr(attrs, "left", -1), top = IntAttr(attrs, "top", -1);
            const bool inside = left >= 0 && left < work_->CPMaxI && top >= 0 && top < work_->CPMaxJ;
            if (!(inside ? (this->*handler)(left, top) : Skip())) return false;
        }
        return XmlOk();
    }

    bool Vertex(int32_t left, int32_t top) {
        const QString text = xml_.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
        if (!XmlOk()) return false;
        if (!StrToDbl3D(text, work_->CP[left][top]))
            return Fail(QStringLiteral("point out of range at left %1, top %2: ").arg(left).arg(top) + text);
        return true;
    }

    bool Locked(int32_t left, int32_t top) {
        work_->RP[left][top] = true;
        return Skip();
    }

    bool Member(int32_t left, int32_t top) {
        int32_t& id = work_->GP[left][top];
        groups_.Change(id, group_);
        id = group_;
        return Skip();
    }

    bool Group() {
        // A group takes a fresh id only when it has content; the id of the file is not used.
        groupPending_ = true;
        const bool ok = Values(&XmlObjectReader::Member);
        groupPending_ = false;
        return ok;
    }

    QXmlStreamReader xml_;
    std::unique_ptr<TCS> work_;
    TDbl3D size_;
    bool objectRead_ = false;
    bool sizeRead_ = false;
    GroupIds groups_;
    int32_t group_ = -1;
    bool groupPending_ = false;
    QString error_;
};

}  // namespace

QString ScTypeStr(TScType type) {
    switch (type) {
    case SCTYPE_TORUS: return QStringLiteral("Torus");
    case SCTYPE_PLANE: return QStringLiteral("Plane");
    case SCTYPE_CYLINDER: return QStringLiteral("Cylinder");
    case SCTYPE_SPHERE: break;
    }
    return QStringLiteral("Sphere");
}

TScType StrToScType(const QString& text) {
    if (text == u"Torus") return SCTYPE_TORUS;
    if (text == u"Plane") return SCTYPE_PLANE;
    if (text == u"Cylinder") return SCTYPE_CYLINDER;
    return SCTYPE_SPHERE;
}

QString TagStr(const QString& text) { return QStringLiteral("  <") + text + QStringLiteral(">"); }

QString ObjectTypeStr(TScType type, int32_t width, int32_t height) {
    return QStringLiteral("  <object stitching_type=\"") + ScTypeStr(type) + QStringLiteral("\" width=\"") + Num(width) +
           QStringLiteral("\" height=\"") + Num(height) + QStringLiteral("\" />");
}

QString ObjextSizeStr() {
    return QStringLiteral("  <xyz_size x=\"") + Fixed(ObjectSize[0], 1) + QStringLiteral("\" y=\"") +
           Fixed(ObjectSize[1], 1) + QStringLiteral("\" z=\"") + Fixed(ObjectSize[2], 1) + QStringLiteral("\" />");
}

QString VertexStr1(int32_t left, int32_t top, const TDbl3D& point) {
    return QStringLiteral("    ") + LeftTop(left, top) + QStringLiteral(">") + Fixed(point[0], 8) + u' ' +
           Fixed(point[1], 8) + u' ' + Fixed(point[2], 8) + QStringLiteral("</value>");
}

QString VertexStr2(int32_t left, int32_t top) { return QStringLiteral("    ") + LeftTop(left, top) + QStringLiteral(" />"); }

bool StrToDbl3D(const QString& text, TDbl3D& point) {
    const QStringList words = text.simplified().split(u' ', Qt::SkipEmptyParts);
    TDbl3D p{0, 0, 0};
    if (words.size() == 3) {
        for (int k = 0; k < 3; ++k) {
            const std::string word = words[k].toStdString();
            if (NotFinite(word)) return false;
            if (!ParseDouble(word, p[size_t(k)])) p[size_t(k)] = 0;
        }
    }
    point = p;
    return true;
}

void CSSaveToXML(const TCS& CS, const QString& fileName) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    QStringList lines;
    lines.reserve(qsizetype(I) * J * 3 + 16);
    lines << QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>");
    lines << QStringLiteral("<document version=\"") + QLatin1String(kXmlObjectVersion) + QStringLiteral("\">");
    lines << QStringLiteral("<author>") + AuthorText(AuthorName) + QStringLiteral("</author>");
    lines << ObjectTypeStr(CS.ScType, I, J);
    lines << ObjextSizeStr();
    lines << TagStr(QStringLiteral("vertex"));
    for (int32_t j = 0; j < J; ++j)
        for (int32_t i = 0; i < I; ++i) lines << VertexStr1(i, j, CS.CP[i][j]);
    lines << TagStr(QStringLiteral("/vertex"));
    lines << TagStr(QStringLiteral("vertex_locked"));
    for (int32_t j = 0; j < J; ++j)
        for (int32_t i = 0; i < I; ++i)
            if (CS.RP[i][j]) lines << VertexStr2(i, j);
    lines << TagStr(QStringLiteral("/vertex_locked"));

    // Groups in the order they are first met column by column; their points row by row, like the points above.
    std::unordered_map<int32_t, size_t> slot;
    std::vector<std::pair<int32_t, std::vector<std::pair<int32_t, int32_t>>>> groups;
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j) {
            const int32_t id = CS.GP[i][j];
            if (id != -1 && slot.emplace(id, groups.size()).second) groups.push_back({id, {}});
        }
    for (int32_t j = 0; j < J; ++j)
        for (int32_t i = 0; i < I; ++i)
            if (CS.GP[i][j] != -1) groups[slot.at(CS.GP[i][j])].second.emplace_back(i, j);
    for (const auto& [id, points] : groups) {
        lines << TagStr(QStringLiteral("vertex_group id=\"") + Num(id) + u'"');
        for (const auto& [i, j] : points) lines << VertexStr2(i, j);
        lines << TagStr(QStringLiteral("/vertex_group"));
    }
    lines << QStringLiteral("</document>");
    SaveLines(fileName, lines);
}

bool CSLoadFromXML(TCS& CS, const QString& fileName, bool reset) {
    if (reset) CSInit32(CS);
    QString error;
    try {
        XmlObjectReader reader(CS);
        error = reader.Read(ReadFileBytes(fileName, kMaxXmlBytes));
        if (error.isEmpty()) {
            reader.Commit(CS);
            CSMarge(CS, 0);
        }
    } catch (const VortelError& e) {
        error = QString::fromStdString(e.what());
    }
    // A grid the read left alone is not scaled: a failed read without the reset changes nothing.
    if (error.isEmpty() || reset) CSOptimize(CS);
    if (!error.isEmpty()) Ui().Message(QStringLiteral("XML Read Error: ") + error);
    return error.isEmpty();
}
