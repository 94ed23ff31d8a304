#include <gtest/gtest.h>

#include "fileio/xml_text.h"
#include "support/xml_parser_reach.h"

using namespace vortel;

namespace {

QString Repeated(const char* unit, qsizetype times) { return QString::fromLatin1(unit).repeated(times); }

QString ShapeFault(const QString& text) { return XmlShapeFault(text.toUtf8()); }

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
        const QString fault = ShapeFault(c.text);
        EXPECT_EQ(!fault.isEmpty(), c.refused) << fault.toStdString();
        if (!ParserReach(c.text.toUtf8()).WithinBounds()) {
            EXPECT_FALSE(fault.isEmpty());
        }
    }
}

TEST(XmlShapeScan, BoundsHoldExactlyAndTheReasonSaysWhere) {
    const QString nested = Repeated("<a>", kXmlMaxDepth) + Repeated("</a>", kXmlMaxDepth);
    EXPECT_EQ(ShapeFault(nested), QString());
    EXPECT_EQ(ShapeFault("\n<d>\n  " + nested + "</d>"),
              "elements nested more than 64 deep. (line 3, column 192)");
    // An empty element is a level too, as the parser counts it.
    EXPECT_EQ(ShapeFault(Repeated("<a>", kXmlMaxDepth) + "<a/>" + Repeated("</a>", kXmlMaxDepth)),
              "elements nested more than 64 deep. (line 1, column 193)");
    QString tag = QStringLiteral("<e");
    for (int n = 0; n < kXmlMaxAttributes; ++n) tag += QStringLiteral(" a%1='1'").arg(n);
    EXPECT_EQ(ShapeFault(tag + "/>"), QString());
    EXPECT_EQ(ShapeFault("<d>\n" + tag + " b='2'/></d>"), "more than 32 attributes in one tag. (line 2, column 1)");
    EXPECT_EQ(ShapeFault("<d><!DOCTYPE d></d>"), "document type definitions are not accepted. (line 1, column 4)");

    // Tags (end tags too), attributes and references count alike, up to the bound and one beyond it.
    struct Unit {
        const char* text;
        qsizetype items;
    };
    for (const Unit& unit : {Unit{"<a/>", 1}, Unit{"<a b=''/>", 2}, Unit{"&#49;", 1}, Unit{"<a></a>", 2}}) {
        SCOPED_TRACE(unit.text);
        const qsizetype units = (kXmlMaxItems - 2) / unit.items;
        const QString fits = "<d>" + Repeated(unit.text, units) + Repeated("<x/>", kXmlMaxItems - 2 - units * unit.items);
        EXPECT_EQ(ShapeFault(fits + "</d>"), QString());
        EXPECT_TRUE(ShapeFault(fits + "<x/></d>").startsWith("more than 2097152 tags, attributes and references."));
    }
}

// The parser is given UTF-8: the bytes themselves when they are UTF-8 or US-ASCII, else converted, and the
// declaration's encoding blanked out (every one the parser would read, in either quote), so that the parser takes the
// text as UTF-8; a byte-order mark stays. Where the characters stand is kept: the parser's lines and columns are the
// file's.
TEST(XmlShapeScan, TheParserIsGivenUtf8WithTheEncodingBlankedOut) {
    const auto blanks = [](qsizetype n) { return QByteArray(n, ' '); };
    QByteArray utf16;  // big-endian, without a mark
    for (const QChar c : QStringLiteral("<?xml version='1.0' encoding='UTF-16'?><d a='\u20AC'/>"))
        utf16 += char(c.unicode() >> 8), utf16 += char(c.unicode() & 0xFF);
    struct Case {
        const char* name;
        QByteArray bytes, utf8;
    };
    const Case cases[] = {
        {"UTF-8 with its mark", "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"UTF-8\"?><d a=\"\xC3\xA9\"/>",
         "\xEF\xBB\xBF<?xml version=\"1.0\" " + blanks(16) + "?><d a=\"\xC3\xA9\"/>"},
        {"no declaration", "<d a=\"encoding='x'\"/>", "<d a=\"encoding='x'\"/>"},
        {"Latin-1, named twice and in either quote",
         "<?xml version='1.0' encoding = 'latin1' encoding=\"ISO-8859-1\" standalone='yes'?><d a=\"\xE9\"/>",
         "<?xml version='1.0' " + blanks(19) + ' ' + blanks(21) + " standalone='yes'?><d a=\"\xC3\xA9\"/>"},
        {"UTF-16 in big-endian order", utf16, "<?xml version='1.0' " + blanks(17) + "?><d a='\xE2\x82\xAC'/>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString fault;
        EXPECT_EQ(XmlUtf8Of(c.bytes, fault), c.utf8);
        EXPECT_EQ(fault, QString());
        EXPECT_FALSE(ParserReach(c.utf8).encodingNamed);
    }
}

}  // namespace
