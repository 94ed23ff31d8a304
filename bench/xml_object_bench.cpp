#include <benchmark/benchmark.h>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>

#include <QFile>
#include <QtEndian>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "fileio/xml_object.h"
#include "fileio/xml_text.h"
#include "process_status.h"

using namespace vortel;

namespace {

// The largest grid, every point locked and in one of 257 groups (one per column): the largest file the writer makes.
std::unique_ptr<TCS> FullGrid() {
    auto cs = std::make_unique<TCS>();
    CSInit(*cs, SCTYPE_SPHERE, 257, 257);
    for (int i = 0; i < 257; ++i)
        for (int j = 0; j < 257; ++j) {
            cs->RP[i][j] = true;
            cs->GP[i][j] = i;
        }
    return cs;
}

void BM_XmlSave257(benchmark::State& state) {
    QTemporaryDir dir;
    auto cs = FullGrid();
    const QString path = dir.filePath("grid.xml");
    for (auto _ : state) CSSaveToXML(*cs, path);
}
BENCHMARK(BM_XmlSave257)->Unit(benchmark::kMillisecond);

// As the File menu opens it: the grid is reset to the default 33 x 33 sphere first, so the three texture pictures
// shrink and grow back to 4096 x 4096 on every load (about 190 MB of fresh pages).
void BM_XmlLoad257(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xml");
    CSSaveToXML(*FullGrid(), path);
    auto cs = std::make_unique<TCS>();
    for (auto _ : state) benchmark::DoNotOptimize(CSLoadFromXML(*cs, path, true));
}
BENCHMARK(BM_XmlLoad257)->Unit(benchmark::kMillisecond);

// The reader's own work: the same file into a grid of its size, without the reset (the pictures keep their size).
void BM_XmlLoad257SameSize(benchmark::State& state) {
    QTemporaryDir dir;
    const QString path = dir.filePath("grid.xml");
    CSSaveToXML(*FullGrid(), path);
    auto cs = FullGrid();
    for (auto _ : state) benchmark::DoNotOptimize(CSLoadFromXML(*cs, path, false));
}
BENCHMARK(BM_XmlLoad257SameSize)->Unit(benchmark::kMillisecond);

// Hostile files up to the reader's 64 MB limit, read or refused; the figures are the time and the peak memory of the
// read. Beyond the bounds of the reader's shape scan: nesting and attributes. Within them, as far as they let a file
// go (its tags, attributes and references, or its 64 MB): the rest. Every read runs in a child process, so that its
// peak is its own (VmHWM less the VmRSS the child started with) and one case's freed memory does not hide the next.
enum THostile {
    kDeepNesting,       // 22 million elements opened one inside the other
    kAttributesOneTag,  // one start tag with 5 million attributes
    kAttributesAtBound,  // tags of as many attributes as one may carry
    kSiblings,           // empty elements side by side, each on its own line
    kPoints,             // points in a layout the writer does not make
    kComments,
    kReferences,  // one point's text made of character references
    kGroups,      // groups of one point each
    kOneText,     // one point whose text is the whole file
    kPointWords,  // one point of three words of 21 MB each
    kOneAttribute,  // one attribute value that is the whole file
    kLongName,      // one element name that is the whole file
    // Each accepted encoding at its worst: one value the reader reads (a point's text, or its "left" attribute) that
    // is the whole file, in ISO-8859-1 of characters that take two bytes of UTF-8, in UTF-16 of characters that take
    // three (with a byte-order mark, little-endian; without, big-endian), in US-ASCII (checked byte by byte); and a
    // file that names an encoding not accepted.
    kLatin1Text,
    kLatin1Attribute,
    kUtf16LEText,
    kUtf16LEAttribute,
    kUtf16BEText,
    kUtf16BEAttribute,
    kAsciiText,
    kUnknownEncoding,
    kHostileCount
};

const char* const kHostileNames[] = {"deep_nesting", "attributes_one_tag", "attributes_at_bound", "siblings", "points",
                                     "comments", "references", "groups", "one_text", "point_words", "one_attribute",
                                     "long_name", "latin1_text", "latin1_attribute", "utf16le_text",
                                     "utf16le_attribute", "utf16be_text", "utf16be_attribute", "ascii_text",
                                     "unknown_encoding"};

// A 64 MB file of one value: the declaration names `encoding`, the value is `unit` over and over (a point's text, or
// its "left" attribute), and the whole is in one byte a character or in UTF-16 (little-endian with a byte-order mark,
// or big-endian without).
enum class TForm { kByte, kUtf16LE, kUtf16BE };
QByteArray OneValueFile(const char* encoding, QChar unit, TForm form, bool attribute) {
    const qsizetype width = form == TForm::kByte ? 1 : 2;
    const QString head = (form == TForm::kUtf16LE ? QString(QChar::ByteOrderMark) : QString()) +
                         QStringLiteral("<?xml version=\"1.0\" encoding=\"%1\"?>\n<document version=\"TESKA PROJECT "
                                        "Object DATA Ver1.0\">\n  <vertex>\n<value ")
                             .arg(QLatin1String(encoding)) +
                         QLatin1String(attribute ? "left=\"" : "left=\"0\" top=\"0\">");
    const QString tail = QLatin1String(attribute ? "\" top=\"0\"/>" : "</value>") +
                         QStringLiteral("\n  </vertex>\n</document>\n");
    const QString text = head + QString((qsizetype(64) << 20) / width - head.size() - tail.size(), unit) + tail;
    if (form == TForm::kByte) return text.toLatin1();
    QByteArray bytes(text.size() * 2, Qt::Uninitialized);
    if (form == TForm::kUtf16BE)
        qToBigEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    else
        qToLittleEndian<char16_t>(text.utf16(), text.size(), bytes.data());
    return bytes;
}

QByteArray HostileFile(THostile kind) {
    const QChar e(0xE9), euro(0x20AC);
    switch (kind) {
    case kLatin1Text: return OneValueFile("ISO-8859-1", e, TForm::kByte, false);
    case kLatin1Attribute: return OneValueFile("ISO-8859-1", e, TForm::kByte, true);
    case kUtf16LEText: return OneValueFile("UTF-16", euro, TForm::kUtf16LE, false);
    case kUtf16LEAttribute: return OneValueFile("UTF-16", euro, TForm::kUtf16LE, true);
    case kUtf16BEText: return OneValueFile("UTF-16", euro, TForm::kUtf16BE, false);
    case kUtf16BEAttribute: return OneValueFile("UTF-16", euro, TForm::kUtf16BE, true);
    case kAsciiText: return OneValueFile("US-ASCII", u'1', TForm::kByte, false);
    case kUnknownEncoding: return OneValueFile("SCSU", u'1', TForm::kByte, false);
    default: break;
    }
    const qsizetype budget = (qsizetype(64) << 20) - 4096;
    qsizetype items = kXmlMaxItems - 16;  // less those of the frame around the units
    QByteArray out = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<document version=\"TESKA PROJECT Object DATA "
                     "Ver1.0\">\n  <object stitching_type=\"Sphere\" width=\"33\" height=\"33\" />\n  <vertex>\n";
    out.reserve(budget + 1024);
    // `unit` holds `count` tags, attributes and references.
    const auto repeat = [&](const QByteArray& unit, qsizetype count) {
        for (; out.size() + unit.size() < budget && items >= count; items -= count) out += unit;
    };
    QByteArray close = "  </vertex>\n</document>\n";
    switch (kind) {
    case kDeepNesting: repeat("<a>", 0); break;
    case kAttributesOneTag: {
        out += "<a";
        for (int n = 0; out.size() < budget; ++n) out += " a" + QByteArray::number(n) + "=\"\"";
        out += "/>";
        break;
    }
    case kAttributesAtBound: {
        QByteArray tag = "<a";
        for (int n = 0; n < kXmlMaxAttributes; ++n) tag += " a" + QByteArray::number(n) + "=\"\"";
        repeat(tag + "/>", kXmlMaxAttributes + 1);
        break;
    }
    case kSiblings: repeat("<a/>\n", 1); break;
    case kPoints: repeat("<value left=\"1\" top=\"2\">0.5 0.25 0.125</value>\n", 4); break;
    case kComments: repeat("<!---->", 1); break;
    case kReferences:
        out += "<value left=\"0\" top=\"0\">";
        repeat("&#49;", 1);
        out += "</value>";
        break;
    case kGroups:
        close = "</document>\n";
        out += "  </vertex>\n";
        repeat("<vertex_group><value left=\"1\" top=\"1\"/></vertex_group>\n", 5);
        break;
    case kOneText:
        out += "<value left=\"0\" top=\"0\">";
        repeat("1 ", 0);
        out += "</value>";
        break;
    case kPointWords: {
        const QByteArray digits((budget - out.size()) / 3 - 16, '1');
        out += "<value left=\"0\" top=\"0\">0." + digits + ' ' + digits + ".5 0." + digits + "</value>";
        break;
    }
    case kOneAttribute:
        out += "<value left=\"";
        repeat("1111", 0);
        out += "\" top=\"0\"/>";
        break;
    case kLongName:
        out += '<';
        repeat("aaaa", 0);
        out += "/>";
        break;
    default: break;
    }
    return out + close;
}

// Processor seconds of this process so far.
double CpuSeconds() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

struct TChildRead {
    double seconds = 0, cpuSeconds = 0, peakMB = 0, addedMB = 0;
    bool ok = false;
};

// Reads the file in a child process (the default grid first, as File > Open does), for the time and the memory of
// that read alone.
TChildRead ReadInChild(const QString& path) {
    int fds[2];
    if (pipe(fds) != 0) return {};
    const pid_t pid = fork();
    if (pid == 0) {
        close(fds[0]);
        TChildRead r;
        const double before = StatusMB("VmRSS:");
        auto cs = std::make_unique<TCS>();
        const auto start = std::chrono::steady_clock::now();
        const double cpu = CpuSeconds();
        r.ok = CSLoadFromXML(*cs, path, true).Ok();
        r.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        r.cpuSeconds = CpuSeconds() - cpu;
        r.peakMB = StatusMB("VmHWM:");
        r.addedMB = r.peakMB - before;
        (void)!write(fds[1], &r, sizeof r);
        _exit(0);
    }
    close(fds[1]);
    TChildRead r;
    if (read(fds[0], &r, sizeof r) != sizeof r) r = {};
    close(fds[0]);
    waitpid(pid, nullptr, 0);
    return r;
}

void BM_XmlHostile(benchmark::State& state) {
    const auto kind = THostile(state.range(0));
    QTemporaryDir dir;
    const QString path = dir.filePath("hostile.xml");
    {
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(HostileFile(kind)) < 0) {
            state.SkipWithError("cannot write the file");
            return;
        }
    }
    TChildRead r;
    for (auto _ : state) {
        r = ReadInChild(path);
        state.SetIterationTime(r.seconds);
    }
    state.counters["cpu_s"] = r.cpuSeconds;
    state.counters["peak_MB"] = r.peakMB;
    state.counters["added_MB"] = r.addedMB;
    state.SetLabel(std::string(kHostileNames[kind]) + (r.ok ? " read" : " refused"));
}
BENCHMARK(BM_XmlHostile)->DenseRange(0, kHostileCount - 1)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace
