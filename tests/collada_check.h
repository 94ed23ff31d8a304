#pragma once

// Every Collada document (and OBJ copy) a test writes is read by outside consumers of the format: xmllint checks it
// against the Collada 1.4.1 schema, and the assimp importer must load it with the triangle count it states. Both
// tools are installed by scripts/deps.sh; a missing one fails the test with a message that says so.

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
