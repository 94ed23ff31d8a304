#include "fileio/xml_object.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <QBuffer>
#include <QStringList>
#include <QXmlStreamReader>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/xml_text.h"
#include "platform/errors.h"
#include "platform/numbers.h"
#include "platform/text_buffer.h"
#include "platform/textfile.h"

namespace vortel {

namespace {

// The author text as XML character data on one line: reserved characters escaped, characters XML cannot hold
// (controls, U+FFFE, U+FFFF, a surrogate without its pair) and line breaks left out, so that any author text gives
// a file the reader accepts.
QString AuthorText(const QString& text) {
    QString clean;
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            clean += c;
            clean += text[++k];
        } else if ((c.unicode() >= 0x20 || c == u'\t') && !c.isSurrogate() && c.unicode() < 0xFFFE) {
            clean += c;
        }
    }
    return clean.toHtmlEscaped();
}

// Lines of the file, without their line feed.
void ObjectTypeText(TextBuffer& out, TScType type, int32_t width, int32_t height) {
    out << "  <object stitching_type=\"" << ScTypeStr(type) << "\" width=\"";
    out.Int(width) << "\" height=\"";
    out.Int(height) << "\" />";
}
void ObjectSizeText(TextBuffer& out) {
    out << "  <xyz_size x=\"";
    out.Fixed(ObjectSize[0], 1) << "\" y=\"";
    out.Fixed(ObjectSize[1], 1) << "\" z=\"";
    out.Fixed(ObjectSize[2], 1) << "\" />";
}
void LeftTopText(TextBuffer& out, int32_t left, int32_t top) {
    out << "    <value left=\"";
    out.Int(left) << "\" top=\"";
    out.Int(top) << '"';
}
void PointText(TextBuffer& out, int32_t left, int32_t top, const TDbl3D& point) {
    LeftTopText(out, left, top);
    out << '>';
    out.Fixed(point[0], 8) << ' ';
    out.Fixed(point[1], 8) << ' ';
    out.Fixed(point[2], 8) << "</value>";
}
void MemberText(TextBuffer& out, int32_t left, int32_t top) {
    LeftTopText(out, left, top);
    out << " />";
}

// A number word of the file: a value (one too small for a double is the zero it rounds to), a word that reads as 0,
// or one that names no finite value the grid could hold (NaN, infinity, overflow), which is refused.
enum class TNumberWord { Value, Unreadable, NotFinite };
TNumberWord ReadNumberWord(std::string_view word, double& v) {
    if (ParseDouble(word, v)) return TNumberWord::Value;
    if (!word.empty() && word.front() == '+') word.remove_prefix(1);
    const char* end = word.data() + word.size();
    const auto res = std::from_chars(word.data(), end, v, std::chars_format::general);
    const bool whole = !word.empty() && res.ptr == end;
    const bool notFinite = res.ec == std::errc::result_out_of_range || (res.ec == std::errc() && !std::isfinite(v));
    return whole && notFinite ? TNumberWord::NotFinite : TNumberWord::Unreadable;
}

// A point from the first three of `count` words: exactly three give the point (an unreadable word 0), any other count
// (0, 0, 0). False (point unchanged) for a word that is not finite.
bool PointOf(const std::array<std::string_view, 3>& words, size_t count, TDbl3D& point) {
    TDbl3D p{0, 0, 0};
    if (count == 3) {
        for (size_t c = 0; c < 3; ++c) {
            double v = 0;
            const TNumberWord kind = ReadNumberWord(words[c], v);
            if (kind == TNumberWord::NotFinite) return false;
            p[c] = kind == TNumberWord::Value ? v : 0;
        }
    }
    point = p;
    return true;
}

// A point from words separated by blanks (as QString::simplified leaves them).
bool PointFromWords(std::string_view text, TDbl3D& point) {
    std::array<std::string_view, 3> words;
    size_t count = 0, k = 0;
    while (k < text.size()) {
        while (k < text.size() && text[k] == ' ') ++k;
        if (k >= text.size()) break;
        const size_t start = k;
        while (k < text.size() && text[k] != ' ') ++k;
        if (count < 3) words[count] = text.substr(start, k - start);
        ++count;
    }
    return PointOf(words, count, point);
}

// A piece of the file's text for a message: a hostile file's value may be megabytes long.
constexpr qsizetype kExcerpt = 40;
QString Excerpt(QStringView text, qsizetype most = kExcerpt) {
    return text.size() <= most ? text.toString() : text.first(most).toString() + QStringLiteral("...");
}

// A number word of the file as UTF-8 for the number parsers, taken piece by piece without a detour through QString or
// QByteArray for the usual ASCII. A word with a character beyond ASCII is no number, whatever else it holds: from
// that character on only what a message shows of the word is kept (a hostile word may be the whole file).
class NumberWord {
public:
    void Add(QStringView text) {
        const QChar* high = std::find_if(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; });
        if (plain_) {
            bytes_.reserve(bytes_.size() + size_t(high - text.begin()));
            for (const QChar* c = text.begin(); c != high; ++c) bytes_ += char(c->unicode());
            if (high == text.end()) return;
            plain_ = false;
            text = text.sliced(high - text.begin());
        }
        const QStringView start = text.first(std::min(text.size(), std::max<qsizetype>(kExcerpt + 1 - kept_, 0)));
        const QByteArray utf8 = start.toUtf8();
        bytes_.append(utf8.constData(), size_t(utf8.size()));
        kept_ += start.size();
    }

    const std::string& Bytes() const { return bytes_; }

private:
    std::string bytes_;
    bool plain_ = true;
    qsizetype kept_ = 0;  // characters kept from the first one beyond ASCII on
};

std::string Utf8Word(QStringView text) {
    NumberWord word;
    word.Add(text);
    return word.Bytes();
}

// The words of a point's text as the parser hands it over, piece by piece (split at references, comments and CDATA
// sections), split at blanks as QString::simplified splits; the first three are kept, the others only counted.
class PointWords {
public:
    void Add(QStringView piece) {
        for (qsizetype k = 0; k < piece.size();) {
            if (piece[k].isSpace()) {
                inWord_ = false;
                ++k;
                continue;
            }
            qsizetype end = k;
            while (end < piece.size() && !piece[end].isSpace()) ++end;
            if (!inWord_) ++count_;
            inWord_ = true;
            if (count_ <= 3) words_[count_ - 1].Add(piece.sliced(k, end - k));
            k = end;
        }
    }

    bool Point(TDbl3D& point) const {
        return PointOf({words_[0].Bytes(), words_[1].Bytes(), words_[2].Bytes()}, count_, point);
    }

    // The text as simplified, each word cut short, for a message.
    QString Text() const {
        QStringList words;
        for (size_t k = 0; k < std::min<size_t>(count_, 3); ++k) {
            // Enough UTF-8 for the first characters, however many bytes each takes.
            const std::string_view start = std::string_view(words_[k].Bytes()).substr(0, 4 * kExcerpt + 4);
            words << Excerpt(QString::fromUtf8(start.data(), qsizetype(start.size())));
        }
        return words.join(u' ');
    }

private:
    std::array<NumberWord, 3> words_;
    size_t count_ = 0;
    bool inWord_ = false;
};

int32_t IntAttr(const QXmlStreamAttributes& attrs, const char* name, int32_t unreadable) {
    int32_t v = unreadable;
    ParseInt(Utf8Word(attrs.value(QLatin1String(name))), v);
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

// What a file sets, gathered in a working copy of the grid: the grid takes the copy only when the whole file was read.
class XmlObjectGrid {
public:
    explicit XmlObjectGrid(const TCS& cs) : work_(std::make_unique<TCS>()), size_(ObjectSize) {
        CSCopyGrid(cs, *work_);
    }

    void Commit(TCS& cs) const {
        CSCopyGrid(*work_, cs);
        if (objectRead_ || reset_) ARSet(cs);
        if (sizeRead_) {
            ObjectSize = size_;
            BEXYZSet();
        }
    }

    // The default 33 x 33 sphere, as CSInit32 makes it, in the copy only: the grid and the texture pictures sized by
    // ARSet change once, when the copy is taken.
    void Reset() {
        work_->ScType = SCTYPE_SPHERE;
        work_->CPMaxI = 33;
        work_->CPMaxJ = 33;
        CSCPInit(*work_);
        CSMarge(*work_, 0);
        reset_ = true;
    }

    int32_t Columns() const { return work_->CPMaxI; }
    int32_t Rows() const { return work_->CPMaxJ; }
    bool Inside(int32_t left, int32_t top) const {
        return left >= 0 && left < work_->CPMaxI && top >= 0 && top < work_->CPMaxJ;
    }

    // False when the size is outside the grid's limits.
    bool Object(TScType type, int32_t columns, int32_t rows) {
        if (!CSSizeValid(columns, rows)) return false;
        TCS& w = *work_;
        const int32_t oldColumns = w.CPMaxI, oldRows = w.CPMaxJ;
        w.ScType = type;
        w.CPMaxI = columns;
        w.CPMaxJ = rows;
        objectRead_ = true;
        groups_.Invalidate();
        if (columns > oldColumns || rows > oldRows) FillNewPoints(oldColumns, oldRows);
        return true;
    }

    // The size component k from its word; false for a word that is not finite.
    bool Size(int k, std::string_view word) {
        double v = 0;
        const TNumberWord kind = ReadNumberWord(word, v);
        if (kind == TNumberWord::NotFinite) return false;
        if (kind == TNumberWord::Value) size_[size_t(k)] = v;
        sizeRead_ = true;
        return true;
    }

    // The point from its text (blanks single, as QString::simplified leaves them) or its words; false when a word is
    // not finite.
    bool Point(int32_t left, int32_t top, std::string_view text) { return PointFromWords(text, work_->CP[left][top]); }
    bool Point(int32_t left, int32_t top, const PointWords& words) { return words.Point(work_->CP[left][top]); }
    void Lock(int32_t left, int32_t top) { work_->RP[left][top] = true; }

    // A group takes a fresh id only when it has content (its first child element); the id of the file is not used.
    void GroupStart() { groupPending_ = true; }
    void GroupChild() {
        if (!groupPending_) return;
        group_ = groups_.New(*work_);
        groupPending_ = false;
    }
    void GroupEnd() { groupPending_ = false; }
    void Member(int32_t left, int32_t top) {
        int32_t& id = work_->GP[left][top];
        groups_.Change(id, group_);
        id = group_;
    }

private:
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

    std::unique_ptr<TCS> work_;
    TDbl3D size_;
    bool objectRead_ = false;
    bool sizeRead_ = false;
    bool reset_ = false;
    GroupIds groups_;
    int32_t group_ = -1;
    bool groupPending_ = false;
};

// The strict reader: any well-formed file within the bounds of the shape scan (xml_text.h), elements in any order,
// with the XML component's own error texts.
class XmlObjectReader {
public:
    explicit XmlObjectReader(XmlObjectGrid& grid) : grid_(grid) {}

    // Empty on success, else the reason. The file's bytes become the parser's UTF-8 in place, or through one
    // conversion that lets them go, and the parser reads that in pieces: a large file is held about once.
    QString Read(QByteArray bytes) {
        QString fault;
        QByteArray utf8 = XmlUtf8Of(std::move(bytes), fault);
        if (fault.isEmpty()) fault = XmlShapeFault(utf8);
        if (!fault.isEmpty()) return fault;
        QBuffer input(&utf8);
        input.open(QIODevice::ReadOnly);
        XmlParserOn(xml_, input);
        if (!Document()) return error_;
        // The rest of the file must be well-formed too: a file cut short or with content after the root is refused.
        while (!xml_.atEnd()) xml_.readNext();
        if (xml_.hasError()) return XmlError();
        return QString();
    }

private:
    bool Fail(const QString& text) {
        error_ = text;
        return false;
    }

    // The parser's own text, which may quote a name from the file (a hostile one may be megabytes long).
    QString XmlError() const { return Excerpt(xml_.errorString(), 200) + XmlWhere(); }
    QString XmlWhere() const {
        return QStringLiteral(" (line %1, column %2)").arg(xml_.lineNumber()).arg(xml_.columnNumber());
    }

    // False when the reader met an error; stops the walk at the first one.
    bool XmlOk() { return !xml_.hasError() || Fail(XmlError()); }

    bool Document() {
        while (!xml_.atEnd()) {
            const auto token = xml_.readNext();
            // The writer never makes a document type; refusing it keeps entity definitions out altogether.
            if (token == QXmlStreamReader::DTD) return Fail(QStringLiteral("document type definitions are not accepted."));
            // The parser decodes the text as the UTF-8 it is given only while it finds no encoding named.
            if (token == QXmlStreamReader::StartDocument && !xml_.documentEncoding().isEmpty())
                return Fail(QStringLiteral("the encoding of the XML declaration could not be read.") + XmlWhere());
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
        const QXmlStreamAttributes attrs = xml_.attributes();
        const TScType type = StrToScType(attrs.value(QLatin1String("stitching_type")));
        const int32_t columns = IntAttr(attrs, "width", grid_.Columns());
        const int32_t rows = IntAttr(attrs, "height", grid_.Rows());
        if (!grid_.Object(type, columns, rows))
            return Fail(QStringLiteral("object width and height must lie within %1..%2.").arg(kGridMinPoints).arg(kGridMaxPoints));
        return Skip();
    }

    bool XyzSize() {
        const QXmlStreamAttributes attrs = xml_.attributes();
        const char* names[3] = {"x", "y", "z"};
        for (int k = 0; k < 3; ++k) {
            const QStringView word = attrs.value(QLatin1String(names[k]));
            if (!grid_.Size(k, Utf8Word(word))) return Fail(QStringLiteral("object size out of range: ") + Excerpt(word));
        }
        return Skip();
    }

    using ValueHandler = bool (XmlObjectReader::*)(int32_t left, int32_t top);

    // Every "value" child of the current element, with its left and top inside the grid, goes to the handler.
    bool Values(ValueHandler handler) {
        while (xml_.readNextStartElement()) {
            grid_.GroupChild();
            if (xml_.name() != u"value") {
                if (!Skip()) return false;
                continue;
            }
            const QXmlStreamAttributes attrs = xml_.attributes();
            const int32_t left = IntAttr(attrs, "left", -1), top = IntAttr(attrs, "top", -1);
            if (!(grid_.Inside(left, top) ? (this->*handler)(left, top) : Skip())) return false;
        }
        return XmlOk();
    }

    // The point's text is taken piece by piece as the parser hands it over, never whole: a hostile file's text may
    // be the whole file.
    bool Vertex(int32_t left, int32_t top) {
        PointWords words;
        for (;;) {
            const auto token = xml_.readNext();
            if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
                words.Add(xml_.text());
            } else if (token == QXmlStreamReader::EndElement) {
                break;
            } else if (token == QXmlStreamReader::StartElement) {
                xml_.raiseError(QStringLiteral("Expected character data."));
                return XmlOk();
            } else if (token == QXmlStreamReader::Invalid) {
                return XmlOk();
            }
        }
        if (!grid_.Point(left, top, words))
            return Fail(QStringLiteral("point out of range at left %1, top %2: ").arg(left).arg(top) + words.Text());
        return true;
    }

    bool Locked(int32_t left, int32_t top) {
        grid_.Lock(left, top);
        return Skip();
    }

    bool Member(int32_t left, int32_t top) {
        grid_.Member(left, top);
        return Skip();
    }

    bool Group() {
        grid_.GroupStart();
        const bool ok = Values(&XmlObjectReader::Member);
        grid_.GroupEnd();
        return ok;
    }

    XmlObjectGrid& grid_;
    QXmlStreamReader xml_;
    QString error_;
};

// The fast reader: the exact layout the writer makes, read in place. Anything else, and anything the strict reader
// would refuse (so that its message is shown), is left to the strict reader: Read then answers false and the grid
// must be started afresh.
class WrittenLayoutReader {
public:
    WrittenLayoutReader(XmlObjectGrid& grid, const QByteArray& bytes)
        : grid_(grid), s_(bytes.constData(), size_t(bytes.size())) {}

    bool Read() {
        Literal("\xEF\xBB\xBF");
        if (!Literal("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document version=\"") ||
            !Literal(kXmlObjectVersion) || !Literal("\">\n<author>") || !Author() || !Literal("</author>\n"))
            return false;

        std::string_view type, width, height;
        if (!Literal("  <object stitching_type=\"") || !Attr(type) || !Literal(" width=\"") || !Attr(width) ||
            !Literal(" height=\"") || !Attr(height) || !Literal(" />\n"))
            return false;
        int32_t columns = grid_.Columns(), rows = grid_.Rows();
        ParseInt(width, columns);
        ParseInt(height, rows);
        if (!grid_.Object(StrToScType(QString::fromLatin1(type.data(), qsizetype(type.size()))), columns, rows))
            return false;

        std::string_view x, y, z;
        if (!Literal("  <xyz_size x=\"") || !Attr(x) || !Literal(" y=\"") || !Attr(y) || !Literal(" z=\"") || !Attr(z) ||
            !Literal(" />\n") || !grid_.Size(0, x) || !grid_.Size(1, y) || !grid_.Size(2, z))
            return false;

        if (!Literal("  <vertex>\n")) return false;
        int32_t left = 0, top = 0;
        while (ValueStart(left, top)) {
            const size_t start = k_;
            while (k_ < s_.size() && PointChar(s_[k_])) ++k_;
            const std::string_view text = s_.substr(start, k_ - start);
            if (!Literal("</value>\n")) return false;
            if (grid_.Inside(left, top) && !grid_.Point(left, top, text)) return false;
        }
        if (!Literal("  </vertex>\n  <vertex_locked>\n")) return false;
        while (ValueStart(left, top)) {
            if (!Literal(" />\n")) return false;
            if (grid_.Inside(left, top)) grid_.Lock(left, top);
        }
        if (!Literal("  </vertex_locked>\n")) return false;
        std::string_view id;
        while (Literal("  <vertex_group id=\"")) {
            if (!Attr(id) || !Literal(">\n")) return false;
            grid_.GroupStart();
            while (ValueStart(left, top)) {
                if (!Literal(" />\n")) return false;
                grid_.GroupChild();
                if (grid_.Inside(left, top)) grid_.Member(left, top);
            }
            grid_.GroupEnd();
            if (!Literal("  </vertex_group>\n")) return false;
        }
        return Literal("</document>\n") && k_ == s_.size();
    }

private:
    bool Literal(std::string_view text) {
        if (s_.substr(k_, text.size()) != text) return false;
        k_ += text.size();
        return true;
    }

    // An attribute value up to its closing quote, made of characters that XML passes through unchanged.
    bool Attr(std::string_view& value) {
        const size_t start = k_;
        while (k_ < s_.size() && s_[k_] != '"') {
            const char c = s_[k_];
            if (c < 0x20 || c > 0x7E || c == '<' || c == '&') return false;
            ++k_;
        }
        value = s_.substr(start, k_ - start);
        return Literal("\"");
    }

    // "    <value left=\"..\" top=\"..\"" with its numbers (-1 when unreadable), up to the end of the start tag.
    bool ValueStart(int32_t& left, int32_t& top) {
        const size_t start = k_;
        std::string_view l, t;
        if (!Literal("    <value left=\"") || !Attr(l) || !Literal(" top=\"") || !Attr(t)) {
            k_ = start;
            return false;
        }
        left = top = -1;
        ParseInt(l, left);
        ParseInt(t, top);
        if (s_.substr(k_, 1) == ">") ++k_;  // a point's text follows; a lock or member closes with " />"
        return true;
    }

    // Characters of a point's text that need no XML decoding and leave the words as the strict reader sees them.
    static bool PointChar(char c) { return c >= 0x20 && c <= 0x7E && c != '<' && c != '>' && c != '&' && c != ']'; }

    // The author text: characters XML passes through unchanged (UTF-8 of characters XML allows), the escapes the
    // writer makes, no "]]>".
    bool Author() {
        while (k_ < s_.size() && s_[k_] != '<') {
            const auto c = static_cast<unsigned char>(s_[k_]);
            if (c == '&') {
                if (!Literal("&amp;") && !Literal("&lt;") && !Literal("&gt;") && !Literal("&quot;")) return false;
            } else if (c == ']' || (c < 0x20 && c != '\t') || c == 0x7F) {
                return false;
            } else if (c < 0x80) {
                ++k_;
            } else if (!Utf8Char()) {
                return false;
            }
        }
        return true;
    }

    // One well-formed UTF-8 character of a code point XML allows (no U+FFFE or U+FFFF).
    bool Utf8Char() {
        char32_t cp = 0;
        const size_t n = Utf8CharAt(s_.substr(k_), cp);
        if (n == 0 || cp == 0xFFFE || cp == 0xFFFF) return false;
        k_ += n;
        return true;
    }

    XmlObjectGrid& grid_;
    std::string_view s_;
    size_t k_ = 0;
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

TScType StrToScType(QStringView text) {
    if (text == u"Torus") return SCTYPE_TORUS;
    if (text == u"Plane") return SCTYPE_PLANE;
    if (text == u"Cylinder") return SCTYPE_CYLINDER;
    return SCTYPE_SPHERE;
}

QString TagStr(const QString& text) { return QStringLiteral("  <") + text + QStringLiteral(">"); }

QString ObjectTypeStr(TScType type, int32_t width, int32_t height) {
    return LineText([&](TextBuffer& out) { ObjectTypeText(out, type, width, height); });
}

QString ObjextSizeStr() { return LineText([&](TextBuffer& out) { ObjectSizeText(out); }); }

QString VertexStr1(int32_t left, int32_t top, const TDbl3D& point) {
    return LineText([&](TextBuffer& out) { PointText(out, left, top, point); });
}

QString VertexStr2(int32_t left, int32_t top) { return LineText([&](TextBuffer& out) { MemberText(out, left, top); }); }

bool StrToDbl3D(const QString& text, TDbl3D& point) { return PointFromWords(text.simplified().toStdString(), point); }

void CSSaveToXML(const TCS& CS, const QString& fileName) {
    const int32_t I = CS.CPMaxI, J = CS.CPMaxJ;
    int64_t flagged = 0;
    for (int32_t i = 0; i < I; ++i)
        for (int32_t j = 0; j < J; ++j) flagged += int64_t(CS.RP[i][j]) + int64_t(CS.GP[i][j] != -1);
    TextBuffer out(qsizetype(int64_t(I) * J * 72 + flagged * 40 + 1024));
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document version=\"" << kXmlObjectVersion << "\">\n<author>"
        << AuthorText(AuthorName) << "</author>\n";
    ObjectTypeText(out, CS.ScType, I, J);
    out << '\n';
    ObjectSizeText(out);
    out << "\n  <vertex>\n";
    for (int32_t j = 0; j < J; ++j)
        for (int32_t i = 0; i < I; ++i) {
            PointText(out, i, j, CS.CP[i][j]);
            out << '\n';
        }
    out << "  </vertex>\n  <vertex_locked>\n";
    for (int32_t j = 0; j < J; ++j)
        for (int32_t i = 0; i < I; ++i)
            if (CS.RP[i][j]) {
                MemberText(out, i, j);
                out << '\n';
            }
    out << "  </vertex_locked>\n";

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
        out << "  <vertex_group id=\"";
        out.Int(id) << "\">\n";
        for (const auto& [i, j] : points) {
            MemberText(out, i, j);
            out << '\n';
        }
        out << "  </vertex_group>\n";
    }
    out << "</document>\n";
    out.Save(fileName);
}

TReadResult CSLoadFromXML(TCS& CS, const QString& fileName, bool reset) {
    QString error;
    try {
        QByteArray bytes = ReadFileBytes(fileName, kMaxTextFileBytes);
        // The reset is made on the working copy, so that a grid of the file's size does not first become the default
        // grid: the three texture pictures (64 MB each at 257 x 257) would be freed and made anew for nothing.
        const auto start = [&] {
            auto grid = std::make_unique<XmlObjectGrid>(CS);
            if (reset) grid->Reset();
            return grid;
        };
        auto grid = start();
        // The layout the writer makes is read in place; any other goes to the parser. That layout nests three deep
        // with at most three attributes a tag, so only its tags, attributes and references can go beyond the bounds
        // of the shape scan: a file that may hold too many goes to the parser too, whose scan refuses it with the
        // reason (or, finding it within them after all, reads it alike).
        if (!WrittenLayoutReader(*grid, bytes).Read() || XmlItemsAtMost(bytes) > kXmlMaxItems) {
            grid = start();
            error = XmlObjectReader(*grid).Read(std::move(bytes));
        }
        if (error.isEmpty()) {
            grid->Commit(CS);
            CSMarge(CS, 0);
        }
    } catch (const VortelError& e) {
        error = QString::fromStdString(e.what());
    }
    // A failed read leaves the default grid when the reset was asked for, the grid as it was otherwise; a grid the
    // read left alone is not scaled. A grid within the coordinate range stays as the file holds it, so that opening
    // and saving again does not shrink the sculpt; one beyond the range is scaled into it.
    if (!error.isEmpty() && reset) CSInit32(CS);
    if ((error.isEmpty() || reset) && !CSWithinRange(CS)) CSOptimize(CS);
    const QString text = error.isEmpty() ? QString() : QStringLiteral("XML Read Error: ") + error;
    return error.isEmpty() ? TReadResult::Read() : TReadResult::NoSculpt(text);
}

}  // namespace vortel
