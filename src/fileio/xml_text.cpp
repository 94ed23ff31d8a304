#include "fileio/xml_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include <QIODevice>
#include <QStringConverter>
#include <QStringView>
#include <QVarLengthArray>
#include <QXmlStreamReader>
#include <QtEndian>

namespace vortel {

namespace {

bool XmlSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// " (line L, column C)" of position `at` in the text, as the parser's messages say where: lines end at a line feed,
// and a column is a UTF-16 unit (a character beyond U+FFFF takes two).
template <typename Unit, typename Columns>
QString Where(const Unit* s, qsizetype at, Columns columns) {
    qsizetype line = 1, lineStart = 0;
    for (qsizetype k = 0; k < at; ++k)
        if (s[k] == Unit('\n')) ++line, lineStart = k + 1;
    qsizetype column = 1;
    for (qsizetype k = lineStart; k < at; ++k) column += columns(s[k]);
    return QStringLiteral(" (line %1, column %2)").arg(line).arg(column);
}
QString Where(QByteArrayView utf8, qsizetype at) {
    // A UTF-8 character's first byte starts its units: four bytes make two.
    return Where(utf8.data(), at, [](char c) {
        const auto b = static_cast<unsigned char>(c);
        return (b & 0xC0) == 0x80 ? 0 : (b >= 0xF0 ? 2 : 1);
    });
}
QString Where(QStringView text, qsizetype at) {
    return Where(text.utf16(), at, [](char16_t) { return 1; });
}

const char* const kUtf8Mark = "\xEF\xBB\xBF";

// The encodings an object file may carry, by the names an XML declaration may give them: the registered name and
// aliases of each, and the common spellings "UTF8" and "ASCII". XML compares them without regard to case.
enum class TXmlEncoding { Utf8, Ascii, Latin1, Utf16, Utf16LE, Utf16BE, Other };

TXmlEncoding EncodingNamed(QByteArrayView name) {
    static const struct {
        const char* name;
        TXmlEncoding encoding;
    } kNames[] = {
        {"UTF-8", TXmlEncoding::Utf8},           {"UTF8", TXmlEncoding::Utf8},
        {"csUTF8", TXmlEncoding::Utf8},          {"US-ASCII", TXmlEncoding::Ascii},
        {"ASCII", TXmlEncoding::Ascii},          {"iso-ir-6", TXmlEncoding::Ascii},
        {"ANSI_X3.4-1968", TXmlEncoding::Ascii}, {"ANSI_X3.4-1986", TXmlEncoding::Ascii},
        {"ISO_646.irv:1991", TXmlEncoding::Ascii}, {"ISO646-US", TXmlEncoding::Ascii},
        {"us", TXmlEncoding::Ascii},             {"IBM367", TXmlEncoding::Ascii},
        {"cp367", TXmlEncoding::Ascii},          {"csASCII", TXmlEncoding::Ascii},
        {"ISO-8859-1", TXmlEncoding::Latin1},    {"ISO_8859-1", TXmlEncoding::Latin1},
        {"ISO_8859-1:1987", TXmlEncoding::Latin1}, {"iso-ir-100", TXmlEncoding::Latin1},
        {"latin1", TXmlEncoding::Latin1},        {"l1", TXmlEncoding::Latin1},
        {"IBM819", TXmlEncoding::Latin1},        {"CP819", TXmlEncoding::Latin1},
        {"csISOLatin1", TXmlEncoding::Latin1},   {"UTF-16", TXmlEncoding::Utf16},
        {"csUTF16", TXmlEncoding::Utf16},        {"UTF-16LE", TXmlEncoding::Utf16LE},
        {"csUTF16LE", TXmlEncoding::Utf16LE},    {"UTF-16BE", TXmlEncoding::Utf16BE},
        {"csUTF16BE", TXmlEncoding::Utf16BE},
    };
    for (const auto& n : kNames)
        if (qstrnicmp(name.data(), name.size(), n.name) == 0) return n.encoding;
    return TXmlEncoding::Other;
}

// An "encoding" pseudo-attribute of the XML declaration: where it starts, where its value starts and ends.
struct EncodingAttribute {
    qsizetype start = 0, value = 0, valueEnd = 0;
};

// The encoding attributes of the XML declaration at the start of UTF-8 text (after a byte-order mark), read as the
// parser reads the declaration: blank-separated names, "=", values in either quote; the parser takes the last.
// The walk stops where the declaration is not made so; the parser stops there with its own error.
QVarLengthArray<EncodingAttribute, 1> EncodingAttributes(QByteArrayView s) {
    QVarLengthArray<EncodingAttribute, 1> found;
    qsizetype k = s.startsWith(kUtf8Mark) ? 3 : 0;
    if (!s.sliced(k).startsWith("<?xml")) return found;
    k += 5;
    const auto blanks = [&] {
        const qsizetype from = k;
        while (k < s.size() && XmlSpace(s[k])) ++k;
        return k > from;
    };
    while (blanks() && k < s.size()) {
        const qsizetype name = k;
        while (k < s.size() && !XmlSpace(s[k]) && s[k] != '=' && s[k] != '?' && s[k] != '>' && s[k] != '"' &&
               s[k] != '\'')
            ++k;
        const QByteArrayView word = s.sliced(name, k - name);
        blanks();
        if (word.isEmpty() || k == s.size() || s[k] != '=') break;
        ++k;
        blanks();
        if (k == s.size() || (s[k] != '"' && s[k] != '\'')) break;
        const char quote = s[k++];
        const qsizetype value = k;
        while (k < s.size() && s[k] != quote) ++k;
        if (k == s.size()) break;
        if (word == "encoding") found.push_back({name, value, k});
        ++k;
    }
    return found;
}

QString NameText(QByteArrayView name) {
    constexpr qsizetype kMost = 40;  // a hostile name may be megabytes long
    if (name.size() <= kMost) return QString::fromUtf8(name);
    return QString::fromUtf8(name.first(kMost)) + QStringLiteral("...");
}

QString NotAccepted(QByteArrayView name) {
    return QStringLiteral("encoding \"%1\" is not accepted: object files are read in UTF-8, UTF-16, US-ASCII and "
                          "ISO-8859-1.")
        .arg(NameText(name));
}

QString Contradicts(QByteArrayView name, const char* shown) {
    return QStringLiteral("the declared encoding \"%1\" contradicts the first bytes of the file, which show %2.")
        .arg(NameText(name), QLatin1String(shown));
}

const QString kBadlyEncoded = QStringLiteral("Encountered incorrectly encoded content.");

// Where the first byte that is not part of a well-formed UTF-8 character stands; -1 when there is none.
qsizetype FirstBadUtf8(QByteArrayView utf8) {
    const std::string_view s(utf8.data(), size_t(utf8.size()));
    for (size_t k = 0; k < s.size();) {
        char32_t cp = 0;
        const size_t n = static_cast<unsigned char>(s[k]) < 0x80 ? 1 : Utf8CharAt(s.substr(k), cp);
        if (n == 0) return qsizetype(k);
        k += n;
    }
    return -1;
}

QByteArray Latin1ToUtf8(QByteArrayView latin1) {
    qsizetype high = 0;
    for (const char c : latin1) high += static_cast<unsigned char>(c) >> 7;
    QByteArray utf8(latin1.size() + high, Qt::Uninitialized);
    char* out = utf8.data();
    for (const char c : latin1) {
        const auto b = static_cast<unsigned char>(c);
        if (b < 0x80) {
            *out++ = c;
        } else {
            *out++ = char(0xC0 | (b >> 6));
            *out++ = char(0x80 | (b & 0x3F));
        }
    }
    return utf8;
}

// UTF-16 bytes as UTF-8, brought into this machine's order in place first; a surrogate without its pair or an odd
// last byte is a fault, said where.
QByteArray Utf16ToUtf8(QByteArray bytes, bool bigEndian, QString& fault) {
    const qsizetype n = bytes.size() / 2;
    auto* units = reinterpret_cast<char16_t*>(bytes.data());
    if (bigEndian)
        qFromBigEndian<char16_t>(units, n, units);
    else
        qFromLittleEndian<char16_t>(units, n, units);
    const QStringView text(units, n);
    qsizetype bad = bytes.size() % 2 != 0 ? n : -1;
    for (qsizetype k = 0; k < n; ++k) {
        if (QChar::isHighSurrogate(units[k]) && k + 1 < n && QChar::isLowSurrogate(units[k + 1])) {
            ++k;
        } else if (QChar::isSurrogate(units[k])) {
            bad = k;
            break;
        }
    }
    if (bad >= 0) {
        fault = kBadlyEncoded + Where(text, bad);
        return QByteArray();
    }
    return text.toUtf8();
}

class ShapeScan {
public:
    explicit ShapeScan(QByteArrayView text) : text_(text), s_(text.data()), n_(size_t(text.size())) {}

    QString Fault() {
        size_t k = 0;
        while (fault_.isEmpty()) {
            k = Until(k, '<', '&');
            if (k == n_ || !Item(k)) break;
            if (s_[k] == '&') {
                ++k;
            } else if (At(k, "<!--")) {
                k = After(k + 4, "-->");
            } else if (At(k, "<![CDATA[")) {
                k = After(k + 9, "]]>");
            } else if (At(k, "<?")) {
                k = After(k + 2, "?>");
            } else if (At(k, "<!")) {
                // Refused anywhere: the parser takes a document type declaration also inside the root element.
                if (AtDoctype(k + 2)) Refuse(k, QStringLiteral("document type definitions are not accepted."));
                k += 2;
            } else if (At(k, "</")) {
                if (depth_ > 0) --depth_;
                k = After(k + 2, ">");
            } else {
                k = StartTag(k);
            }
        }
        return fault_;
    }

private:
    // Counts one tag, attribute or reference; false (and the fault set) beyond the bound.
    bool Item(size_t at) {
        if (++items_ <= kXmlMaxItems) return true;
        Refuse(at, QStringLiteral("more than %1 tags, attributes and references.").arg(kXmlMaxItems));
        return false;
    }

    // The start tag at k, its attributes and, unless it closes itself, one more open element; returns the position
    // after it. An empty element is a level of its own, as the parser reports it (a start and an end).
    size_t StartTag(size_t k) {
        int attributes = 0;
        size_t t = k + 1;
        while ((t = Until(t, '>', '=')) < n_) {
            if (s_[t++] == '>') {
                if (depth_ + 1 > kXmlMaxDepth)
                    Refuse(k, QStringLiteral("elements nested more than %1 deep.").arg(kXmlMaxDepth));
                else if (s_[t - 2] != '/')
                    ++depth_;
                return t;
            }
            if (++attributes > kXmlMaxAttributes) {
                Refuse(k, QStringLiteral("more than %1 attributes in one tag.").arg(kXmlMaxAttributes));
                return n_;
            }
            if (!Item(t - 1)) return n_;
            while (t < n_ && XmlSpace(s_[t])) ++t;
            if (t == n_ || (s_[t] != '"' && s_[t] != '\'')) continue;
            const char quote = s_[t++];
            while ((t = Until(t, quote, '&')) < n_ && s_[t++] == '&')
                if (!Item(t - 1)) return n_;
        }
        return n_;
    }

    // The first position at or after k that holds `a` or `b`; the end of the text when none does.
    size_t Until(size_t k, char a, char b) const {
        while (k < n_ && s_[k] != a && s_[k] != b) ++k;
        return k;
    }

    bool At(size_t k, const char* word) const {
        for (; *word != 0; ++word, ++k)
            if (k >= n_ || s_[k] != *word) return false;
        return true;
    }

    bool AtDoctype(size_t k) const {
        for (const char* word = "DOCTYPE"; *word != 0; ++word, ++k) {
            const char c = k < n_ ? s_[k] : 0;
            if (c != *word && c != *word - 'A' + 'a') return false;
        }
        return true;
    }

    // The position after the first `word` at or after k; the end of the text when there is none.
    size_t After(size_t k, const char* word) const {
        for (; k < n_; ++k)
            if (s_[k] == word[0] && At(k, word)) return k + std::char_traits<char>::length(word);
        return n_;
    }

    void Refuse(size_t at, const QString& reason) { fault_ = reason + Where(text_, qsizetype(at)); }

    QByteArrayView text_;
    const char* s_;
    size_t n_;
    int depth_ = 0;
    qsizetype items_ = 0;
    QString fault_;
};

}  // namespace

QByteArray XmlUtf8Of(QByteArray bytes, QString& fault) {
    // What the first bytes show, told as the parser itself tells it: byte-order marks, and "<" in UTF-16 or UTF-32.
    const auto shown = QStringConverter::encodingForData(bytes, u'<');
    if (shown == QStringConverter::Utf32LE || shown == QStringConverter::Utf32BE) {
        fault = NotAccepted("UTF-32") + Where(QByteArrayView(), 0);
        return QByteArray();
    }
    QByteArray utf8;
    if (shown == QStringConverter::Utf16LE || shown == QStringConverter::Utf16BE) {
        const bool bigEndian = shown == QStringConverter::Utf16BE;
        const bool mark = bytes.startsWith(bigEndian ? "\xFE\xFF" : "\xFF\xFE");
        const char* const shownText = mark ? (bigEndian ? "a UTF-16 byte-order mark in big-endian order"
                                                        : "a UTF-16 byte-order mark in little-endian order")
                                           : (bigEndian ? "UTF-16 in big-endian order" : "UTF-16 in little-endian order");
        const TXmlEncoding order = bigEndian ? TXmlEncoding::Utf16BE : TXmlEncoding::Utf16LE;
        utf8 = Utf16ToUtf8(std::move(bytes), bigEndian, fault);
        if (!fault.isEmpty()) return QByteArray();
        const auto declared = EncodingAttributes(utf8);
        if (!declared.isEmpty()) {
            const EncodingAttribute& a = declared.back();
            const QByteArrayView name = QByteArrayView(utf8).sliced(a.value, a.valueEnd - a.value);
            const TXmlEncoding named = EncodingNamed(name);
            if (named == TXmlEncoding::Other) fault = NotAccepted(name);
            else if (named != TXmlEncoding::Utf16 && named != order) fault = Contradicts(name, shownText);
            if (!fault.isEmpty()) {
                fault += Where(utf8, a.value);
                return QByteArray();
            }
        }
    } else {
        const auto declared = EncodingAttributes(bytes);
        const EncodingAttribute a = declared.isEmpty() ? EncodingAttribute() : declared.back();
        const QByteArrayView name = QByteArrayView(bytes).sliced(a.value, a.valueEnd - a.value);
        const TXmlEncoding named = declared.isEmpty() ? TXmlEncoding::Utf8 : EncodingNamed(name);
        const bool mark = bytes.startsWith(kUtf8Mark);
        if (named == TXmlEncoding::Other) {
            fault = NotAccepted(name);
        } else if (named != TXmlEncoding::Utf8 && (mark || named == TXmlEncoding::Utf16 ||
                                                    named == TXmlEncoding::Utf16LE || named == TXmlEncoding::Utf16BE)) {
            fault = Contradicts(name, mark ? "a UTF-8 byte-order mark" : "an 8-bit encoding such as UTF-8");
        } else if (named == TXmlEncoding::Ascii || (named == TXmlEncoding::Utf8 && !QByteArrayView(bytes).isValidUtf8())) {
            // Said where the first byte that is not of the encoding stands.
            const qsizetype bad = named == TXmlEncoding::Ascii
                                      ? std::find_if(bytes.cbegin(), bytes.cend(), [](char c) { return c & 0x80; }) - bytes.cbegin()
                                      : std::max<qsizetype>(FirstBadUtf8(bytes), 0);
            if (bad < bytes.size()) {
                fault = kBadlyEncoded + Where(bytes, bad);
                return QByteArray();
            }
        }
        if (!fault.isEmpty()) {
            fault += Where(bytes, a.value);
            return QByteArray();
        }
        if (named == TXmlEncoding::Latin1) {
            utf8 = Latin1ToUtf8(bytes);
            bytes = QByteArray();
        } else {
            utf8 = std::move(bytes);
        }
    }
    // The parser tells the encoding from the first bytes before it reads any, and must find UTF-8 there: U+0000, a
    // character XML allows nowhere, among the first would show it UTF-16 or UTF-32.
    if (const auto read = QStringConverter::encodingForData(utf8, u'<'); read && read != QStringConverter::Utf8) {
        fault = QStringLiteral("the text begins with a character XML does not allow.") + Where(utf8, utf8.indexOf('\0'));
        return QByteArray();
    }
    for (const EncodingAttribute& a : EncodingAttributes(utf8)) {
        char* data = utf8.data();
        std::fill(data + a.start, data + a.valueEnd + 1, ' ');
    }
    return utf8;
}

QString XmlShapeFault(QByteArrayView utf8) { return ShapeScan(utf8).Fault(); }

size_t Utf8CharAt(std::string_view s, char32_t& cp) {
    const auto at = [&](size_t n) { return n < s.size() ? static_cast<unsigned char>(s[n]) : 0u; };
    const unsigned c = at(0);
    size_t n = 0;
    if (c < 0x80) n = 1, cp = c;
    else if (c >= 0xC2 && c <= 0xDF) n = 2, cp = c & 0x1F;
    else if (c >= 0xE0 && c <= 0xEF) n = 3, cp = c & 0x0F;
    else if (c >= 0xF0 && c <= 0xF4) n = 4, cp = c & 0x07;
    else return 0;
    if (n == 1) return s.empty() ? 0 : 1;
    for (size_t m = 1; m < n; ++m) {
        if ((at(m) & 0xC0) != 0x80) return 0;
        cp = (cp << 6) | (at(m) & 0x3F);
    }
    const char32_t least[] = {0, 0, 0x80, 0x800, 0x10000};
    return cp < least[n] || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF) ? 0 : n;
}

void XmlParserOn(QXmlStreamReader& xml, QIODevice& input) {
    // Names are taken as written (the object file uses no namespaces): resolving them would cost the parser a search
    // through every namespace declaration in scope for each prefixed name.
    xml.setNamespaceProcessing(false);
    xml.setDevice(&input);
}

qsizetype XmlItemsAtMost(QByteArrayView utf8) {
    qsizetype count = 0;
    for (const char c : utf8) count += qsizetype(c == '<') + qsizetype(c == '=') + qsizetype(c == '&');
    return count;
}

}  // namespace vortel
