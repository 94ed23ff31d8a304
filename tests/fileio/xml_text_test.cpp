#include <gtest/gtest.h>

#include <QStringEncoder>

#include "fileio/xml_text.h"
#include "support/xml_parser_reach.h"

using namespace vortel;

namespace {

QString Repeated(const char* unit, qsizetype times) { return QString::fromLatin1(unit).repeated(times); }

// The scan looks at the text where the parser looks and passes over what the parser passes over: comments, CDATA
// sections, processing instructions and quoted values hide markup from both, and markup after them is seen by both.
// Whatever the parser would nest deeper or load with more attributes than the bounds is refused.
TEST(XmlShapeScan, SeesTheMarkupTheParserSees) {
    const QString deep = Repeated("<a>", kXmlMaxDepth);  // inside <d>: one level beyond the bound
    const QString close = Repeated("</a>", kXmlMaxDepth);
    QString many = QStringLiteral("<e");
    for (int n = 0; n <= kXmlMaxAttributes; ++n) many += QStringLiteral(" a%1=\"\"").arg(n);
    many += QStringLiteral("/>");
    struct Case {
        const char* name;
        QString text;
        bool refused;
    };
    const Case cases[] = {
        {"nesting after a comment", "<d><!-- <a></a> -->" + deep + close + "</d>", true},
        {"nesting in a comment", "<d><!--" + deep + "--></d>", false},
        {"nesting in a comment opened by \"<!---\"", "<d><!---" + deep + "--></d>", false},
        {"nesting in a CDATA section", "<d><![CDATA[" + deep + "]]></d>", false},
        {"nesting in a processing instruction", "<d><?pi " + deep + "?></d>", false},
        {"nesting in an attribute value", "<d><e v=\"" + deep + "\"/></d>", false},
        {"nesting in a value in single quotes", "<d><e v = '\"" + deep + "'/></d>", false},
        {"nesting after a processing instruction that quotes \"?>\"", "<d><?pi \"?>\"" + deep + close + "</d>", true},
        {"nesting after an XML declaration that quotes \"?>\"",
         "<?xml version=\"1.0\" encoding=\"?>\" ?><d>" + deep + close + "</d>", true},
        {"nesting after a tag with \">\" in a value", "<d><e v=\">\">" + deep + close + "</e></d>", true},
        {"nesting after a tag with \"/\" ending a value", "<d><e v=\"/\">" + deep + close + "</e></d>", true},
        {"nesting after a stray quote in a tag", "<d><e \"x>" + deep + close + "\"></e></d>", true},
        {"end tags in a comment close nothing", "<d>" + Repeated("<a>", 40) + "<!--" + Repeated("</a>", 40) + "-->" +
                                                    Repeated("<a>", 30) + Repeated("</a>", 70) + "</d>",
         true},
        {"empty elements and closed elements nest nothing",
         "<d>" + Repeated("<a/><a></a><a b='x/'/>", 200) + Repeated("<a>", kXmlMaxDepth - 1) +
             Repeated("</a>", kXmlMaxDepth - 1) + "</d>",
         false},
        {"an empty element at the last level", "<d>" + Repeated("<a>", kXmlMaxDepth - 2) + "<a/>" +
                                                   Repeated("</a>", kXmlMaxDepth - 2) + "</d>",
         false},
        {"an empty element one level beyond", "<d>" + Repeated("<a>", kXmlMaxDepth - 1) + "<a b='x/'/>" +
                                                  Repeated("</a>", kXmlMaxDepth - 1) + "</d>",
         true},
        {"attributes beyond the bound", "<d>" + many + "</d>", true},
        {"attributes with \"=>\" in their values", "<d>" + QString(many).replace("\"\"", "\"=>\"") + "</d>", true},
        {"attributes up to the bound, values full of \"=\"",
         "<d>" + QString(many).replace(" a0=\"\"", "").replace("\"\"", "\"====\"") + "</d>", false},
        {"a document type", "<!DOCTYPE d><d/>", true},
        {"a document type inside the root", "<d><!DOCTYPE d></d>", true},
        {"a document type in lower case", "<d><!doctype d></d>", true},
        {"a document type in a comment", "<!-- <!DOCTYPE d> --><d/>", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString fault = XmlShapeFault(c.text);
        EXPECT_EQ(!fault.isEmpty(), c.refused) << fault.toStdString();
        if (!ParserReach(c.text).WithinBounds()) {
            EXPECT_FALSE(fault.isEmpty());
        }
    }
}

TEST(XmlShapeScan, BoundsHoldExactlyAndTheReasonSaysWhere) {
    const QString nested = Repeated("<a>", kXmlMaxDepth) + Repeated("</a>", kXmlMaxDepth);
    EXPECT_EQ(XmlShapeFault(nested), QString());
    EXPECT_EQ(XmlShapeFault("\n<d>\n  " + nested + "</d>"),
              "elements nested more than 64 deep. (line 3, column 192)");
    // An empty element is a level too, as the parser counts it.
    EXPECT_EQ(XmlShapeFault(Repeated("<a>", kXmlMaxDepth) + "<a/>" + Repeated("</a>", kXmlMaxDepth)),
              "elements nested more than 64 deep. (line 1, column 193)");
    QString tag = QStringLiteral("<e");
    for (int n = 0; n < kXmlMaxAttributes; ++n) tag += QStringLiteral(" a%1='1'").arg(n);
    EXPECT_EQ(XmlShapeFault(tag + "/>"), QString());
    EXPECT_EQ(XmlShapeFault("<d>\n" + tag + " b='2'/></d>"), "more than 32 attributes in one tag. (line 2, column 1)");
    EXPECT_EQ(XmlShapeFault(u"<d><!DOCTYPE d></d>"), "document type definitions are not accepted. (line 1, column 4)");

    // Tags (end tags too), attributes and references count alike, up to the bound and one beyond it.
    struct Unit {
        const char* text;
        qsizetype items;
    };
    for (const Unit& unit : {Unit{"<a/>", 1}, Unit{"<a b=''/>", 2}, Unit{"&#49;", 1}, Unit{"<a></a>", 2}}) {
        SCOPED_TRACE(unit.text);
        const qsizetype units = (kXmlMaxItems - 2) / unit.items;
        const QString fits = "<d>" + Repeated(unit.text, units) + Repeated("<x/>", kXmlMaxItems - 2 - units * unit.items);
        EXPECT_EQ(XmlShapeFault(fits + "</d>"), QString());
        EXPECT_TRUE(XmlShapeFault(fits + "<x/></d>").startsWith("more than 2097152 tags, attributes and references."));
    }
}

// The text is decoded in the encoding the XML declaration names, else in the one the bytes show (byte-order mark,
// or the pattern of "<" in UTF-16 and UTF-32), else as UTF-8; the whole text alike, and a mark stays in it. An
// encoding the platform does not know, or bytes not correctly encoded in the one named, are a fault, said where.
TEST(XmlShapeScan, TheTextIsDecodedOnceInTheEncodingNamedOrShown) {
    const QString text = QStringLiteral("<d a=\"\u00e9\u20ac\"/>");
    const QString mark(QChar::ByteOrderMark);
    const auto encoded = [](const QString& s, QStringConverter::Encoding encoding) {
        QStringEncoder encoder(encoding);
        return QByteArray(encoder(s));
    };
    const QString latin = QStringLiteral("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><d a=\"\u00e9\"/>");
    const QString windows = QStringLiteral("<?xml version='1.0' encoding='windows-1252'?><d a=\"\u20ac\"/>");
    struct Case {
        const char* name;
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"UTF-8", text.toUtf8(), text},
        {"UTF-8 with its mark", "\xEF\xBB\xBF" + text.toUtf8(), mark + text},
        {"UTF-16 LE with its mark", encoded(mark + text, QStringConverter::Utf16LE), mark + text},
        {"UTF-16 BE without a mark", encoded(text, QStringConverter::Utf16BE), text},
        {"UTF-32 LE without a mark", encoded(text, QStringConverter::Utf32LE), text},
        {"Latin-1 as declared", latin.toLatin1(), latin},
        {"windows-1252 as declared, in single quotes", "<?xml version='1.0' encoding='windows-1252'?><d a=\"\x80\"/>",
         windows},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString fault;
        EXPECT_EQ(XmlTextOf(c.bytes, fault), c.expected);
        EXPECT_EQ(fault, QString());
    }
    QString fault;
    XmlTextOf(QByteArray("<?xml version=\"1.0\" encoding=\"EBCDIC\"?><d/>"), fault);
    EXPECT_EQ(fault, "Encoding EBCDIC is unsupported");
    fault.clear();
    XmlTextOf(QByteArray("<d>\n <e a=\"\xC3\"/></d>"), fault);
    EXPECT_EQ(fault, "Encountered incorrectly encoded content. (line 2, column 8)");
    fault.clear();
    XmlTextOf(encoded(mark + "<?xml version=\"1.0\" encoding=\"UTF-8\"?><d/>", QStringConverter::Utf16LE), fault);
    EXPECT_TRUE(fault.startsWith("Encountered incorrectly encoded content.")) << fault.toStdString();
}

}  // namespace
