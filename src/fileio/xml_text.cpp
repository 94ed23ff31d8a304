#include "fileio/xml_text.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>

#include <QRegularExpression>
#include <QStringConverter>
#include <QStringDecoder>

namespace vortel {

namespace {

bool XmlSpace(char16_t c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The encoding an XML declaration at the start of the text names; empty when there is none. Only the first 4 KB
// are looked into: a declaration is a line.
QString DeclaredEncoding(QStringView text) {
    if (text.startsWith(QChar::ByteOrderMark)) text = text.sliced(1);
    if (!text.startsWith(u"<?xml") || text.size() < 6 || !XmlSpace(text[5].unicode())) return QString();
    const qsizetype end = text.indexOf(u"?>");
    if (end < 0) return QString();
    static const QRegularExpression encodingAttribute(QStringLiteral("\\sencoding\\s*=\\s*([\"'])(.*?)\\1"));
    return encodingAttribute.match(text.first(end)).captured(2);
}

// " (line L, column C)" of position `at` in the text, as the parser's messages say where.
QString Where(QStringView text, qsizetype at) {
    const QStringView before = text.first(at);
    return QStringLiteral(" (line %1, column %2)").arg(before.count(u'\n') + 1).arg(at - before.lastIndexOf(u'\n'));
}

// One pass over the text. Every character that makes the parser work per item or keep state is one the scan
// recognises in the same place: "<" of markup, "=" in a start tag, "&" of a reference. Comments, CDATA sections,
// processing instructions and quoted attribute values are passed over as the parser passes over them; where the
// text is not XML the parser stops with its own error, and what the scan makes of the rest no longer matters.
class ShapeScan {
public:
    explicit ShapeScan(QStringView text) : text_(text), s_(text.utf16()), n_(size_t(text.size())) {}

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
            const char16_t quote = s_[t++];
            while ((t = Until(t, quote, '&')) < n_ && s_[t++] == '&')
                if (!Item(t - 1)) return n_;
        }
        return n_;
    }

    // The first position at or after k that holds `a` or `b`; the end of the text when none does.
    size_t Until(size_t k, char16_t a, char16_t b) const {
        while (k < n_ && s_[k] != a && s_[k] != b) ++k;
        return k;
    }

    bool At(size_t k, const char* word) const {
        for (; *word != 0; ++word, ++k)
            if (k >= n_ || s_[k] != char16_t(*word)) return false;
        return true;
    }

    bool AtDoctype(size_t k) const {
        for (const char* word = "DOCTYPE"; *word != 0; ++word, ++k) {
            const char16_t c = k < n_ ? s_[k] : 0;
            if (c != char16_t(*word) && c != char16_t(*word - 'A' + 'a')) return false;
        }
        return true;
    }

    // The position after the first `word` at or after k; the end of the text when there is none.
    size_t After(size_t k, const char* word) const {
        for (; k < n_; ++k)
            if (s_[k] == char16_t(word[0]) && At(k, word)) return k + std::char_traits<char>::length(word);
        return n_;
    }

    void Refuse(size_t at, const QString& reason) { fault_ = reason + Where(text_, qsizetype(at)); }

    QStringView text_;
    const char16_t* s_;
    size_t n_;
    int depth_ = 0;
    qsizetype items_ = 0;
    QString fault_;
};

}  // namespace

QString XmlTextOf(QByteArrayView bytes, QString& fault) {
    const auto shown = QStringConverter::encodingForData(bytes, u'<').value_or(QStringConverter::Utf8);
    // A byte-order mark stays in the text: the parser passes over one, as it did over one in the bytes.
    const auto flags = QStringConverter::Flag::ConvertInitialBom;
    QStringDecoder decoder(shown, flags);
    const QString start = QStringDecoder(shown, flags)(bytes.first(std::min<qsizetype>(bytes.size(), 4096)));
    const QString name = DeclaredEncoding(start);
    if (!name.isEmpty()) {
        decoder = QStringDecoder(name.toLatin1().constData(), flags);
        if (!decoder.isValid()) {
            fault = QStringLiteral("Encoding %1 is unsupported").arg(name.left(40));
            return QString();
        }
    }
    QString text = decoder(bytes);
    if (decoder.hasError()) {
        // Said where the first character that could not be decoded stands.
        const qsizetype at = std::max<qsizetype>(text.indexOf(QChar::ReplacementCharacter), 0);
        fault = QStringLiteral("Encountered incorrectly encoded content.") + Where(text, at);
    }
    return text;
}

QString XmlShapeFault(QStringView text) { return ShapeScan(text).Fault(); }

qsizetype XmlItemsAtMost(QByteArrayView utf8) {
    qsizetype count = 0;
    for (const char c : utf8) count += qsizetype(c == '<') + qsizetype(c == '=') + qsizetype(c == '&');
    return count;
}

}  // namespace vortel
