#pragma once

// Every Collada document (and OBJ copy) a test writes is read by outside consumers of the format: xmllint checks it
// against the Collada 1.4.1 schema, and the assimp importer must load it with the triangle count it states; assimp
// and pycollada must find the texture picture it names. The tools are installed by scripts/deps.sh; a missing one
// fails the test with a message that says so.

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRegularExpression>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

inline const QString kXmllint = QStringLiteral("/usr/bin/xmllint");
inline const QString kAssimp = QStringLiteral("/usr/bin/assimp");
inline const QString kColladaSchema = QStringLiteral("/usr/lib/opencollada/collada_schema_1_4_1.xsd");
// Debian's own Python, which has the python3-collada package (a python3 earlier on PATH may not).
inline const QString kPython = QStringLiteral("/usr/bin/python3");

struct TToolRun {
    int code = -1;
    QString output;
};

inline TToolRun RunTool(const QString& program, const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The schema imports the XML namespace's schema from the web; the catalog points it at a local copy.
    env.insert(QStringLiteral("XML_CATALOG_FILES"),
               QStringLiteral(VORTEL_TESTS_DIR "/fileio/data/collada-schema/catalog.xml"));
    process.setProcessEnvironment(env);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, args);
    TToolRun run;
    if (!process.waitForStarted() || !process.waitForFinished(120000)) return run;
    run.code = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.output = QString::fromUtf8(process.readAll());
    return run;
}

inline ::testing::AssertionResult ToolsPresent() {
    for (const QString& f : {kXmllint, kAssimp, kColladaSchema})
        if (!QFileInfo(f).isFile())
            return ::testing::AssertionFailure() << f.toStdString() << " is missing: run scripts/deps.sh";
    return ::testing::AssertionSuccess();
}

// The document is valid against the Collada 1.4.1 schema.
inline ::testing::AssertionResult ValidCollada(const QString& file) {
    if (auto present = ToolsPresent(); !present) return present;
    const TToolRun run = RunTool(kXmllint, {"--nonet", "--noout", "--schema", kColladaSchema, file});
    if (run.code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << file.toStdString() << " is not valid Collada 1.4.1:\n"
                                         << run.output.toStdString();
}

// assimp loads the file (Collada or OBJ) and finds the given number of triangles.
inline ::testing::AssertionResult AssimpLoads(const QString& file, int triangles) {
    if (auto present = ToolsPresent(); !present) return present;
    const TToolRun run = RunTool(kAssimp, {"info", file});
    const QRegularExpressionMatch faces = QRegularExpression(QStringLiteral(R"(Faces:\s*(\d+))")).match(run.output);
    if (run.code == 0 && faces.hasMatch() && faces.captured(1).toInt() == triangles)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "assimp does not read " << triangles << " triangles from "
                                         << file.toStdString() << ":\n" << run.output.toStdString();
}

// The triangle count a Collada document states.
inline int StatedTriangles(const QString& text) {
    const auto m = QRegularExpression(QStringLiteral(R"re(<triangles count="(\d+)")re")).match(text);
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

// assimp loads the file (Collada or OBJ with its library) and every texture it names is a picture file, its name
// taken relative to the file's folder as assimp reads it.
inline ::testing::AssertionResult AssimpFindsTexture(const QString& file) {
    if (auto present = ToolsPresent(); !present) return present;
    const TToolRun run = RunTool(kAssimp, {"info", file});
    const qsizetype refs = run.output.indexOf(QStringLiteral("Texture Refs:"));
    QStringList textures;
    if (refs >= 0) {
        static const QRegularExpression quoted(QStringLiteral(R"(^\s+'(.*)'$)"));
        for (const QString& line : run.output.mid(refs).split(u'\n').mid(1)) {
            const QRegularExpressionMatch m = quoted.match(line);
            if (!m.hasMatch()) break;
            textures << m.captured(1);
        }
    }
    if (run.code != 0 || textures.isEmpty())
        return ::testing::AssertionFailure() << "assimp finds no texture in " << file.toStdString() << ":\n"
                                             << run.output.toStdString();
    const QDir folder = QFileInfo(file).absoluteDir();
    for (const QString& t : textures)
        if (!QFileInfo(folder.filePath(t)).isFile())
            return ::testing::AssertionFailure() << "assimp looks for the texture of " << file.toStdString() << " at \""
                                                 << folder.filePath(t).toStdString() << "\", which does not exist";
    return ::testing::AssertionSuccess();
}

// pycollada loads the document without error and reads the picture of every textured material through its effect's
// sampler, surface and image, as a viewer does.
inline ::testing::AssertionResult PyColladaFindsTexture(const QString& file) {
    static const char* const script = R"(
import sys
try:
    import collada
except ImportError:
    print('python3-collada is missing: run scripts/deps.sh')
    sys.exit(2)
document = collada.Collada(sys.argv[1])
found = 0
for material in document.materials:
    diffuse = material.effect.diffuse
    if isinstance(diffuse, collada.material.Map):
        image = diffuse.sampler.surface.image
        if not image.getData():
            sys.exit('no picture at ' + image.path)
        found += 1
if not found:
    sys.exit('no textured material')
)";
    if (!QFileInfo(kPython).isFile())
        return ::testing::AssertionFailure() << kPython.toStdString() << " is missing: run scripts/deps.sh";
    const TToolRun run = RunTool(kPython, {"-c", QString::fromLatin1(script), file});
    if (run.code == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "pycollada does not find the texture of " << file.toStdString() << ":\n"
                                         << run.output.toStdString();
}
