/*
 * Writes one COLLADA document from the shared mesh arrays ArV, ArN, ArT and ArF. AVNFToDae first
 * derives the ids and the texture path from the base name and texture file, then, inside
 * WriteThrough, builds the document from top to bottom through TColladaLines, which puts each tag
 * on its own line at a given indent. The section writers run in document order: asset, effects,
 * images (only with a texture), materials, geometry and visual scene. The geometry writer numbers
 * the used vertices, normals and texture coordinates in their p fields before the triangle list
 * reads those numbers. Names reach the text only after XmlText escapes them, and ids only after
 * NameToID.
 */
#include "fileio/collada_writer.h"

#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>

#include <QFileInfo>

#include "engine/settings_values.h"
#include "fileio/export_mesh.h"
#include "fileio/mesh_text.h"
#include "platform/file_names.h"
#include "platform/file_set.h"

namespace vortel {

namespace {

using TAttrs = std::initializer_list<std::pair<std::string_view, std::string_view>>;

// Characters an XML name may hold, as every XML 1.0 reader accepts them: ASCII letters, digits and "_-.", and the
// letters of the common scripts that all editions of XML 1.0 list (Latin-1 and Latin Extended-A, Greek, Cyrillic,
// kana, Hangul and the unified CJK ideographs), with the kana marks that may follow a first character.
bool IsNameStart(char16_t c) {
    // ASCII letters and "_" are tested first, so ordinary names never reach the range table.
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z') || c == u'_') return true;
    // Each pair is an inclusive range [lo, hi]; an entry with lo equal to hi, such as 0x3007,
    // admits a single character.
    static constexpr std::pair<char16_t, char16_t> ranges[] = {
        {0x00C0, 0x00D6}, {0x00D8, 0x00F6}, {0x00F8, 0x00FF}, {0x0100, 0x0131}, {0x0134, 0x013E},
        {0x0141, 0x0148}, {0x014A, 0x017E}, {0x0391, 0x03A1}, {0x03A3, 0x03CE}, {0x0401, 0x040C},
        {0x040E, 0x044F}, {0x3007, 0x3007}, {0x3021, 0x3029}, {0x3041, 0x3094}, {0x30A1, 0x30FA},
        {0x3105, 0x312C}, {0x4E00, 0x9FA5}, {0xAC00, 0xD7A3},
    };
    for (const auto& [lo, hi] : ranges)
        if (c >= lo && c <= hi) return true;
    return false;
}

bool IsNameChar(char16_t c) {
    // Digits, "-", "." and U+00B7 may follow a start character but cannot begin a name, which is
    // why NameToID prefixes "_" when one of them comes first.
    if (IsNameStart(c) || (c >= u'0' && c <= u'9') || c == u'-' || c == u'.' || c == 0x00B7) return true;
    // The kana iteration and sound marks are allowed only after the first character, never in
    // first place.
    return c == 0x3005 || (c >= 0x3031 && c <= 0x3035) || c == 0x3099 || c == 0x309A || c == 0x309D || c == 0x309E ||
           (c >= 0x30FC && c <= 0x30FE);
}

// Text for an element or an attribute value: markup characters as references, line breaks and tabs as character
// references (so the element stays on its line), and characters XML cannot carry at all replaced by U+FFFD.
std::string XmlText(const QString& text) {
    QString out;
    out.reserve(text.size());
    // The loop walks UTF-16 code units, so a character outside the Basic Multilingual Plane
    // arrives as two surrogate units and is handled by the pair branch below.
    for (qsizetype k = 0; k < text.size(); ++k) {
        const QChar c = text[k];
        const char16_t u = c.unicode();
        if (u == u'&') out += u"&amp;";
        else if (u == u'<') out += u"&lt;";
        else if (u == u'>') out += u"&gt;";
        else if (u == u'"') out += u"&quot;";
        else if (u == u'\t') out += u"&#9;";
        else if (u == u'\n') out += u"&#10;";
        else if (u == u'\r') out += u"&#13;";
        else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) out += QChar(0xFFFD);
        else if (c.isHighSurrogate() && k + 1 < text.size() && text[k + 1].isLowSurrogate()) {
            out += c;
            out += text[++k];
        } else if (c.isSurrogate()) out += QChar(0xFFFD);
        else out += c;
    }
    // The conversion to UTF-8 comes after escaping, so every reference inserted above is plain
    // ASCII.
    return out.toStdString();
}

// Converts without escaping; it is used only for the time stamp, which holds nothing but digits,
// "-", "T" and ":".
std::string Utf8(const QString& s) { return s.toStdString(); }

// Writes the document's lines: each is some blanks and one tag, element or fixed text, ended by LF.
class TColladaLines {
public:
    // Holds a reference to the text, so an instance must not outlive the TMeshText it was built
    // on.
    explicit TColladaLines(TMeshText& text) : t_(text) {}

    // Each Start must be matched by an End with the same name and indent; nothing here checks the
    // nesting.
    void Start(int blanks, std::string_view name, TAttrs attrs = {}) { Tag(blanks, name, attrs, ">\n"); }
    void Empty(int blanks, std::string_view name, TAttrs attrs) { Tag(blanks, name, attrs, "/>\n"); }
    void End(int blanks, std::string_view name) { t_.Blanks(blanks) << "</" << name << ">\n"; }
    void Element(int blanks, std::string_view name, std::string_view text, TAttrs attrs = {}) {
        Tag(blanks, name, attrs, ">");
        t_ << text << "</" << name << ">\n";
    }
    void Fixed(int blanks, std::string_view text) { t_.Blanks(blanks) << text << '\n'; }

    // A start tag left open for text that the caller appends; CloseElement ends it.
    void OpenElement(int blanks, std::string_view name, TAttrs attrs) { Tag(blanks, name, attrs, ">"); }
    // Writes no blanks, so the end tag follows the appended text on the same line.
    void CloseElement(std::string_view name) { t_ << "</" << name << ">\n"; }

    // Gives number writers direct access to the text between OpenElement and CloseElement.
    TMeshText& Text() { return t_; }

private:
    // Attribute values are written as given, so callers pass escaped text (XmlText results), fixed
    // strings or numbers.
    void Tag(int blanks, std::string_view name, TAttrs attrs, std::string_view close) {
        t_.Blanks(blanks) << '<' << name;
        for (const auto& [key, value] : attrs) t_ << ' ' << key << "=\"" << value << '"';
        t_ << close;
    }

    TMeshText& t_;
};

// The ids of one document, as XML text.
struct TIds {
    // The geometry and material ids are built from the document id; the texture id stays empty
    // when there is no texture, and every section tests that emptiness.
    std::string document, geometry, material, texture;
};

void ColladaAsset(TColladaLines& L) {
    // The stamp is computed once, so "created" and "modified" always carry the same time.
    const std::string stamp = Utf8(ColladaTimeStamp(QDateTime::currentDateTime()));
    L.Start(0, "asset");
    L.Start(2, "contributor");
    L.Element(4, "author", XmlText(AuthorName));
    L.Element(4, "authoring_tool", "TESKA PROJECT MOLVEN");
    L.End(2, "contributor");
    L.Element(2, "created", stamp);
    L.Element(2, "modified", stamp);
    L.Element(2, "up_axis", "Z_UP");
    L.End(0, "asset");
}

void ColladaEffects(TColladaLines& L, const TIds& id) {
    const bool tx = !id.texture.empty();
    // The effect id is the material id plus "-fx"; ColladaMaterials refers to it with the same
    // suffix.
    L.Start(2, "effect", {{"id", id.material + "-fx"}});
    L.Start(4, "profile_COMMON");
    // With a texture, the effect chains image, surface, sampler and diffuse texture by their ids:
    // "-img" must match ColladaImages and "-ch" must match the binding in ColladaNodes.
    if (tx) {
        L.Start(6, "newparam", {{"sid", id.texture + "-surface"}});
        L.Start(8, "surface", {{"type", "2D"}});
        L.Element(10, "init_from", id.texture + "-img");
        L.Element(10, "format", "A8R8G8B8");
        L.End(8, "surface");
        L.End(6, "newparam");
        L.Start(6, "newparam", {{"sid", id.texture + "-sampler"}});
        L.Start(8, "sampler2D");
        L.Element(10, "source", id.texture + "-surface");
        L.Element(10, "minfilter", "LINEAR_MIPMAP_LINEAR");
        L.Element(10, "magfilter", "LINEAR");
        L.End(8, "sampler2D");
        L.End(6, "newparam");
    }
    L.Start(6, "technique", {{"sid", "TESKA_PROJECT"}});
    L.Start(8, "phong");
    L.Fixed(10, "<emission><color>0.0 0.0 0.0 1.0</color></emission>");
    L.Fixed(10, "<ambient><color>1.0 1.0 1.0 1.0</color></ambient>");
    if (tx) {
        L.Start(10, "diffuse");
        L.Empty(13, "texture", {{"texcoord", id.texture + "-ch"}, {"texture", id.texture + "-sampler"}});
        L.End(10, "diffuse");
    } else {
        // Without a texture, a plain white diffuse colour stands in place of the sampler.
        L.Fixed(10, "<diffuse><color>1.0 1.0 1.0 1.0</color></diffuse>");
    }
    L.Fixed(10, "<specular><color>1.0 1.0 1.0 1.0</color></specular>");
    L.Fixed(10, "<shininess><float>1.0</float></shininess>");
    L.End(8, "phong");
    L.End(6, "technique");
    L.End(4, "profile_COMMON");
    L.End(2, "effect");
}

void ColladaImages(TColladaLines& L, const TIds& id, const std::string& path) {
    L.Start(2, "image", {{"id", id.texture + "-img"}, {"name", id.texture + "-img"}});
    // The path arrives escaped and percent-encoded by the caller.
    L.Element(4, "init_from", path);
    L.End(2, "image");
}

void ColladaMaterials(TColladaLines& L, const TIds& id) {
    L.Start(2, "material", {{"id", id.material}});
    L.Empty(4, "instance_effect", {{"url", "#" + id.material + "-fx"}});
    L.End(2, "material");
}

// Numbers the used elements from 0 and returns their count.
template <typename A>
int32_t NumberUsed(A& arr) {
    // For example, use flags true, false, true give p values 0 and 1 and a result of 2; an unused
    // element keeps whatever p it had.
    int32_t n = 0;
    for (auto& e : arr)
        if (e.isUse) e.p = n++;
    return n;
}

// One source: its float array on one line (every value preceded by a blank), then its accessor.
template <typename A, typename Values>
void ColladaSource(TColladaLines& L, const TIds& id, std::string_view suffix, A& arr, int stride,
                   std::initializer_list<std::string_view> params, Values values) {
    const int32_t n = NumberUsed(arr);
    const std::string sid = id.geometry + std::string(suffix);
    // The array count counts floats, not elements: 5 used vertices with a stride of 3 give "15",
    // while the accessor below gets 5. The product is widened to 64 bits before the
    // multiplication.
    const std::string count = std::to_string(int64_t(n) * stride);
    L.Start(6, "source", {{"id", sid}});
    L.OpenElement(8, "float_array", {{"id", sid + "-array"}, {"count", count}});
    // The same isUse filter as in NumberUsed keeps the order of the written values in step with
    // the p numbers.
    for (const auto& e : arr)
        if (e.isUse) values(L.Text(), e);
    L.CloseElement("float_array");
    L.Start(8, "technique_common");
    L.Start(10, "accessor", {{"count", std::to_string(n)}, {"source", "#" + sid + "-array"},
                             {"stride", std::to_string(stride)}});
    for (std::string_view p : params) L.Empty(12, "param", {{"name", p}, {"type", "float"}});
    L.End(10, "accessor");
    L.End(8, "technique_common");
    L.End(6, "source");
}

void ColladaGeometriesFace(TColladaLines& L, const TIds& id) {
    // The triangles' count attribute is the number of used triangles; unused ones are skipped in
    // the list as well.
    int32_t m = 0;
    for (const TFRec& f : ArF) m += f.isUse;
    L.Start(6, "triangles", {{"count", std::to_string(m)}, {"material", id.material}});
    L.Empty(8, "input", {{"offset", "0"}, {"semantic", "VERTEX"}, {"source", "#" + id.geometry + "-vertices"}});
    L.Empty(8, "input", {{"offset", "1"}, {"semantic", "NORMAL"}, {"source", "#" + id.geometry + "-normals"}});
    L.Empty(8, "input", {{"offset", "2"}, {"semantic", "TEXCOORD"}, {"source", "#" + id.geometry + "-map"}});
    L.OpenElement(8, "p", {});
    TMeshText& t = L.Text();
    for (const TFRec& f : ArF) {
        if (!f.isUse) continue;
        // Each corner writes three indices in the order of the input offsets 0, 1 and 2. They are
        // the p numbers, so this must run after the sources have been numbered.
        for (int c = 0; c < 3; ++c) {  // CToStr9: vertex, normal, texture coordinate of each corner
            t << ' ';
            t.Int(ArV[f.vp[c]].p) << ' ';
            // The normal index comes from np, which ArVNSet assigns per corner, so a vertex can
            // carry different normals in different triangles.
            t.Int(ArN[f.np[c]].p) << ' ';
            t.Int(ArT[f.tp[c]].p);
        }
    }
    L.CloseElement("p");
    L.End(6, "triangles");
}

void ColladaGeometries(TColladaLines& L, const TIds& id) {
    L.Start(2, "geometry", {{"id", id.geometry}});
    L.Start(4, "mesh");
    // The three sources must be written before ColladaGeometriesFace, because NumberUsed sets the
    // p numbers that the triangle list reads.
    ColladaSource(L, id, "-positions", ArV, 3, {"X", "Y", "Z"}, [](TMeshText& t, const TVRec& e) { t.F3D(e.v); });
    ColladaSource(L, id, "-normals", ArN, 3, {"X", "Y", "Z"}, [](TMeshText& t, const TNRec& e) { t.F3D(e.n); });
    ColladaSource(L, id, "-map", ArT, 2, {"U", "V"}, [](TMeshText& t, const TTRec& e) { t.F2D(e.t); });
    L.Start(6, "vertices", {{"id", id.geometry + "-vertices"}});
    L.Empty(8, "input", {{"semantic", "POSITION"}, {"source", "#" + id.geometry + "-positions"}});
    L.End(6, "vertices");
    ColladaGeometriesFace(L, id);
    L.End(4, "mesh");
    L.End(2, "geometry");
}

void ColladaNodes(TColladaLines& L, const TIds& id) {
    L.Start(6, "instance_geometry", {{"url", "#" + id.geometry}});
    L.Start(8, "bind_material");
    L.Start(10, "technique_common");
    // The symbol must equal the material attribute of the triangles element for the binding to
    // apply.
    L.Start(12, "instance_material", {{"symbol", id.material}, {"target", "#" + id.material}});
    if (!id.texture.empty())
        L.Empty(14, "bind_vertex_input",
                {{"input_semantic", "TEXCOORD"}, {"input_set", "1"}, {"semantic", id.texture + "-ch"}});
    L.End(12, "instance_material");
    L.End(10, "technique_common");
    L.End(8, "bind_material");
    L.End(6, "instance_geometry");
}

}  // namespace

namespace {

// The id of a name without folder and extension.
QString NameToID(QString id) {
    // Dots and blanks become "_" first, then any other character that cannot stand in a name; "2
    // cubes" becomes "2_cubes" here and then "_2_cubes" below.
    id.replace(u'.', u'_').replace(u' ', u'_');
    for (QChar& c : id)
        if (!IsNameChar(c.unicode())) c = u'_';
    // An empty name also ends up as "_", so an id is never empty.
    if (id.isEmpty() || !IsNameStart(id.front().unicode())) id.prepend(u'_');
    return id;
}

}  // namespace

// The folder is removed first, so a dot in a folder name cannot be mistaken for an extension.
QString FileNameToDAEID(const QString& FileName) { return NameToID(FileNameStripExt(QFileInfo(FileName).fileName())); }

// Formats the time as given, with no time zone appended.
QString ColladaTimeStamp(const QDateTime& time) { return time.toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss")); }

QString ColladaTexturePath(const QString& DocumentFile, const QString& TextureFile) {
    QString path = FilePathFrom(DocumentFile, TextureFile);
    // "%" is encoded before "#"; in the other order, the "%" of "%23" would be encoded again. For
    // example, "a#1%.png" gives "a%231%25.png".
    path.replace(u'%', QStringLiteral("%25")).replace(u'#', QStringLiteral("%23"));
    return path;
}

void AVNFToDae(const QString& FileName, const QString& Base, const QString& TextureFile, FileSet* set) {
    TIds id;
    // Base has no extension, so QFileInfo only drops the folder; NameToID then turns its dots into
    // "_".
    id.document = XmlText(NameToID(QFileInfo(Base).fileName()));  // Base has no extension: a dot in it stays
    // All ids of one document share the document id as prefix, so the levels of one export differ
    // only in their content, not in their ids.
    id.geometry = id.document + "-Mesh";
    id.material = id.document + "-Material";
    std::string path;
    if (!TextureFile.isEmpty()) {
        id.texture = XmlText(FileNameToDAEID(TextureFile));
        // From the folder of the file as named, not of a temporary beside the file a link leads to.
        path = XmlText(ColladaTexturePath(FileName, TextureFile));
    }

    // The lambda gets the name WriteThrough chooses to write to; the ids and the path are fixed
    // beforehand from FileName and Base.
    WriteThrough(set, FileName, [&](const QString& name) {
        TMeshText text(name);
        TColladaLines L(text);
        L.Fixed(0, R"(<?xml version="1.0" encoding="utf-8"?>)");
        L.Fixed(0, R"(<COLLADA  xmlns="http://www.collada.org/2005/11/COLLADASchema" version="1.4.0">)");
        ColladaAsset(L);
        L.Start(0, "library_effects");
        ColladaEffects(L, id);
        L.End(0, "library_effects");
        if (!id.texture.empty()) {
            L.Start(0, "library_images");
            ColladaImages(L, id, path);
            L.End(0, "library_images");
        }
        L.Start(0, "library_materials");
        ColladaMaterials(L, id);
        L.End(0, "library_materials");
        L.Start(0, "library_geometries");
        ColladaGeometries(L, id);
        L.End(0, "library_geometries");
        L.Start(0, "library_visual_scenes");
        L.Start(2, "visual_scene", {{"id", "Scene"}});
        L.Start(4, "node", {{"id", id.document}});
        L.OpenElement(6, "scale", {});
        // ColScale 1 gives 128 / 255, written as 0.50196; the same value is used on all three
        // axes.
        const double scale = ColScale * 128 / 255;  // F3Scale: the value three times, no leading blank
        text.Fixed5(scale) << ' ';
        text.Fixed5(scale) << ' ';
        text.Fixed5(scale);
        L.CloseElement("scale");
        ColladaNodes(L, id);
        L.End(4, "node");
        L.End(2, "visual_scene");
        L.End(0, "library_visual_scenes");
        L.Start(0, "scene");
        L.Empty(2, "instance_visual_scene", {{"url", "#Scene"}});
        L.End(0, "scene");
        L.End(0, "COLLADA");
        // Commit is reached only after every section has been written; an exception from an
        // earlier step skips it.
        text.Commit();
    });
}

}  // namespace vortel
