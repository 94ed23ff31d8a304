// Writes the fuzzers' seed files with the program's own writers: small grids of each type as OBJ (with its material
// library), XML object data (in each encoding it may carry, and documents at the bounds of its reader's shape scan)
// and sculpt maps in every picture kind (with a progressive JPEG, a run-length BMP and a GIF besides), lathe templates
// and a "Setup.ini".
// Usage: make_seeds SEED_FOLDER (its subfolders are made; files of the same name are replaced).
#include <cstdio>
#include <memory>

#include <QDir>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/settings_values.h"
#include "fileio/obj_grid.h"
#include "fileio/output_names.h"
#include "fileio/sculpt_map.h"
#include "fileio/settings.h"
#include "fileio/xml_object.h"
#include "fileio/xml_text.h"
#include "imaging/bitmapex.h"
#include "platform/errors.h"
#include "platform/textfile.h"

// Picture builders of the tests.
#include "imaging/imaging_fixtures.h"
#include "support/jpeg_files.h"
#include "support/png_files.h"

using namespace vortel;

namespace {

struct GridCase {
    const char* name;
    TScType type;
    int32_t columns, rows;
};

// Each size a power of two of cells, as the OBJ reader takes them; some points moved so the grid is not flat.
constexpr GridCase kGrids[] = {{"sphere9", SCTYPE_SPHERE, 9, 9},
                               {"torus17x5", SCTYPE_TORUS, 17, 5},
                               {"plane5", SCTYPE_PLANE, 5, 5},
                               {"cylinder5x17", SCTYPE_CYLINDER, 5, 17}};

constexpr GridCase kSculptMapGrids[] = {{"sphere33", SCTYPE_SPHERE, 33, 33},
                                        {"torus65x17", SCTYPE_TORUS, 65, 17},
                                        {"plane5x257", SCTYPE_PLANE, 5, 257},
                                        {"cylinder129x9", SCTYPE_CYLINDER, 129, 9}};

void Shape(TCS& cs, const GridCase& g) {
    if (!CSInit(cs, g.type, g.columns, g.rows)) throw VortelError("bad seed grid");
    cs.CP[1][1] = {0.5, -0.25, 0.75};
    cs.CP[2][g.rows - 2][2] = -0.9921875;
}

// A GIF of 64 x 64 pixels whose indices run along the diagonals of a table of 128 greys.
QByteArray RampGif() {
    std::vector<uint32_t> greys;
    for (uint32_t i = 0; i < 128; ++i) greys.push_back(i * 2 * 0x010101u);
    std::vector<uint8_t> indices;
    for (int i = 0; i < 64 * 64; ++i) indices.push_back(uint8_t((i / 64 + i % 64) & 0x7F));
    return GifOf(64, 64, greys, indices);
}

QString Folder(const QString& seeds, const QString& name) {
    QDir().mkpath(seeds + '/' + name);
    return seeds + '/' + name + '/';
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_seeds SEED_FOLDER\n");
        return 2;
    }
    const QString seeds = QString::fromLocal8Bit(argv[1]);
    QTemporaryDir scratch;
    auto cs = std::make_unique<TCS>();
    try {
        for (const GridCase& g : kGrids) {
            Shape(*cs, g);
            const QString name = QString::fromLatin1(g.name);
            for (bool triangles : {false, true}) {
                const TOBJFileNames names{"f.png", scratch.filePath("f.mtl"), scratch.filePath("f.obj")};
                CSSaveToOBJ(*cs, names, triangles);
                SaveBytes(Folder(seeds, "obj") + name + (triangles ? "-tri" : "-quad") + ".obj",
                          ReadFileBytes(names.Mesh) + "\n%%MTL%%\n" + ReadFileBytes(names.Material));
            }
            CSSaveToXML(*cs, Folder(seeds, "xml") + name + ".xml");
        }

        // XML at the bounds of the reader's shape scan, past markup the scan must pass over as the parser does: one
        // step beyond them is a step for the fuzzer.
        const QByteArray head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document version=\"" +
                                QByteArray(kXmlObjectVersion) +
                                "\">\n  <object stitching_type=\"Plane\" width=\"5\" height=\"5\"";
        SaveBytes(Folder(seeds, "xml") + "nested-at-bound.xml",
                  head + " />\n  <vertex><!-- <a> --><![CDATA[<a>]]><?pi \"?>\"?>" +
                      QByteArray("<a v=\">/\">").repeated(kXmlMaxDepth - 2) + QByteArray("</a>").repeated(kXmlMaxDepth - 2) +
                      "<value left=\"0\" top=\"0\">0.5 0 0</value></vertex>\n</document>\n");
        // The plane in each other encoding an object file may carry: UTF-16 of both orders (with and without a
        // byte-order mark), ISO-8859-1 with a character beyond ASCII, US-ASCII.
        const QString plane = QString::fromUtf8(ReadFileBytes(Folder(seeds, "xml") + "plane5.xml"));
        const auto named = [&](const char* encoding) {
            return QString(plane).replace("encoding=\"UTF-8\"", QStringLiteral("encoding=\"%1\"").arg(encoding));
        };
        QByteArray little, big;
        for (const QChar c : QChar(QChar::ByteOrderMark) + named("UTF-16"))
            little += char(c.unicode() & 0xFF), little += char(c.unicode() >> 8);
        for (const QChar c : named("UTF-16")) big += char(c.unicode() >> 8), big += char(c.unicode() & 0xFF);
        SaveBytes(Folder(seeds, "xml") + "plane5-utf16le.xml", little);
        SaveBytes(Folder(seeds, "xml") + "plane5-utf16be.xml", big);
        SaveBytes(Folder(seeds, "xml") + "plane5-latin1.xml",
                  named("ISO-8859-1").replace("<author></author>", QStringLiteral("<author>J\u00f6rg</author>")).toLatin1());
        SaveBytes(Folder(seeds, "xml") + "plane5-ascii.xml", named("US-ASCII").toLatin1());

        // An empty element is a level too: one at the last level, and one beyond it (refused).
        SaveBytes(Folder(seeds, "xml") + "empty-at-bound.xml",
                  head + " />\n  <vertex>" + QByteArray("<a>").repeated(kXmlMaxDepth - 3) + "<a/>" +
                      QByteArray("</a>").repeated(kXmlMaxDepth - 3) + "</vertex>\n</document>\n");
        SaveBytes(Folder(seeds, "xml") + "empty-beyond-bound.xml",
                  QByteArray("<a>").repeated(kXmlMaxDepth) + "<a/>" + QByteArray("</a>").repeated(kXmlMaxDepth));
        QByteArray object = head, tag = "<e";
        for (int n = 0; n < kXmlMaxAttributes - 3; ++n) object += " b" + QByteArray::number(n) + "='1'";
        for (int n = 0; n < kXmlMaxAttributes; ++n) tag += " a" + QByteArray::number(n) + "=\"=>\"";
        SaveBytes(Folder(seeds, "xml") + "attributes-at-bound.xml",
                  object + " />\n  <vertex>" + tag + "/><value left=\"1\" top=\"0\">&#49; 0 0</value></vertex>\n</document>\n");

        // Sculpt maps are read back only in the shapes of 1024 cells; 2 pixels a cell keeps the files small.
        for (const GridCase& g : kSculptMapGrids) {
            Shape(*cs, g);
            const QString name = QString::fromLatin1(g.name);
            QString tga = scratch.filePath(name + ".tga");
            CPSaveToTGA(*cs, tga);
            TFMXBitmapEx picture;
            picture.LoadFromFileEx(tga);
            // Our TGA maps come in two flavours: our own author (decoded as ours) and a plain one, run-length encoded.
            picture.hasAlpha = false;
            picture.Author = g.type == SCTYPE_TORUS ? QStringLiteral("TESKA PROJECT") : QStringLiteral("TESKA PROJECT Ver.3.0");
            for (const char* kind : {"tga", "png", "jpg", "bmp", "psd"})
                picture.SaveToFileEx(Folder(seeds, QString("sculpt-") + kind) + name + '.' + kind);
        }

        // The platform's readers past their common paths: a progressive JPEG of a few scans (Huffman- and
        // arithmetic-coded), a run-length BMP, a top-down BMP, a GIF, a PNG of many IDAT chunks, an interlaced PNG of a
        // palette with transparency and one of 16-bit grey and alpha with text, each of a sculpt map's size (64 x 64).
        {
            test::JpegRecipe recipe;
            recipe.width = recipe.height = 64;
            recipe.scans = 24;
            recipe.samples = recipe.stored = JCS_GRAYSCALE;
            SaveBytes(Folder(seeds, "sculpt-jpg") + "ramp64-scans24.jpg", test::EncodeJpeg(recipe));
            recipe.arithmetic = true;
            SaveBytes(Folder(seeds, "sculpt-jpg") + "ramp64-scans24-arithmetic.jpg", test::EncodeJpeg(recipe));
            SaveBytes(Folder(seeds, "sculpt-bmp") + "ramp64-rle8.bmp", RleBmp(64, 64));
            SaveBytes(Folder(seeds, "sculpt-bmp") + "pattern64-top-down.bmp", PlainBmp(64, 64, 24, true));
            SaveBytes(Folder(seeds, "sculpt-png") + "sphere33-idat64.png",
                      PngWithIdatsOf(FileBytes(Folder(seeds, "sculpt-png") + "sphere33.png"), 64));
            SaveBytes(Folder(seeds, "sculpt-gif") + "ramp64.gif", RampGif());
            test::PngRecipe png;
            png.width = png.height = 64;
            png.interlaced = true;
            png.colour = 3;
            png.depth = 4;
            png.sample = [](int x, int y, int) { return uint32_t(x / 4 + y / 16) & 15; };
            QByteArray palette, alpha;
            for (int i = 0; i < 16; ++i) palette += Bytes({i * 16, 255 - i * 16, i * 8});
            for (int i = 0; i < 8; ++i) alpha += char(i * 32 + 31);
            png.before = PngChunk("PLTE", palette) + PngChunk("tRNS", alpha);
            SaveBytes(Folder(seeds, "sculpt-png") + "ramp64-interlaced-palette.png", test::PngFile(png));
            png.colour = 4;
            png.depth = 16;
            png.sample = [](int x, int y, int c) { return uint32_t(c == 0 ? x * 1024 + y * 7 : 65535 - y * 512); };
            png.before = PngChunk("tEXt", QByteArray("Title\0ramp", 10)) +
                         PngChunk("pHYs", Bytes({0, 0, 0x0B, 0x13, 0, 0, 0x0B, 0x13, 1}));
            SaveBytes(Folder(seeds, "sculpt-png") + "ramp64-interlaced-grey16.png", test::PngFile(png));
        }

        // Lathe templates of each version and row count, a profile that bulges in the middle.
        struct Lathe {
            int version, rows;
        };
        for (const Lathe& t : {Lathe{1, 32}, Lathe{2, 16}, Lathe{3, 17}, Lathe{3, 33}}) {
            QStringList lines{"VORTEL lathe template", QString("--VORTEL DATA V%1").arg(t.version)};
            for (int k = 0; k < t.rows; ++k)
                lines << QString("%1\t%2").arg(20 + 100 * k * (t.rows - 1 - k) / (t.rows * t.rows / 4)).arg(k * 255 / (t.rows - 1));
            lines << QString("--END OF VORTEL DATA V%1").arg(t.version);
            SaveLines(Folder(seeds, "lathe") + QString("v%1-%2.txt").arg(t.version).arg(t.rows), lines);
        }

        // The settings as the program writes them, with some values away from their defaults.
        SetApplicationPathOverride(scratch.path());
        ViewLevel = 2;
        RotateDegreeF = 22.5;
        GaussRadius = 1.25;
        ColScale = 3.5;
        PenColors[2] = 0xFF336699u;
        SclpFile = "/tmp/sculpt.tga";
        const QString error = SaveReg(false);
        if (!error.isEmpty()) throw VortelError(error.toStdString());
        SaveBytes(Folder(seeds, "settings") + "Setup.ini", ReadFileBytes(scratch.filePath("Setup.ini")));
    } catch (const std::exception& e) {
        std::fprintf(stderr, "make_seeds: %s\n", e.what());
        return 1;
    }
    return 0;
}
