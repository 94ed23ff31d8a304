#pragma once

// What every grid-reader fuzzer shares: one heap grid set back to the start sphere before each input, a scratch
// folder the input is written into (readers take file names), quiet message boxes, and the check after each input
// that the grid is sound. A broken grid traps, so libFuzzer keeps the input.

#include <cmath>
#include <cstddef>
#include <cstdint>

#include <QByteArrayView>
#include <QDir>
#include <QFile>
#include <QtGlobal>
#include <QString>
#include <QTemporaryDir>

#include "engine/grid_setup.h"
#include "engine/sculpt_grid.h"
#include "fileio/read_result.h"
#include "platform/ui_services.h"

using namespace vortel;

namespace fuzz {

// Messages go nowhere and questions are answered No: the readers must not wait for a user.
class QuietUi final : public UiServices {
public:
    void Message(const QString&, TMsgKind) override {}
    TMsgResult Question(const QString&, TMsgButtons, TMsgResult, TMsgKind) override { return TMsgResult::No; }
    bool OpenPanel(TFilePanel&) override { return false; }
    bool SavePanel(TFilePanel&) override { return false; }
};

// Set up once per process: the grid, the folder (in memory when /dev/shm exists) and the quiet services.
struct Bench {
    Bench() : folder(QDir("/dev/shm").exists() ? QStringLiteral("/dev/shm/vortel-fuzz-XXXXXX") : QString()) {
        static QuietUi ui;
        SetUi(&ui);
        // The codecs' complaints about broken files would cost more time than the reading itself.
        qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString&) {});
    }
    TCS* grid = new TCS;
    QTemporaryDir folder;
};

inline Bench& Here() {
    static Bench bench;
    return bench;
}

// The grid, back to the start shape of its type and size: the same points for the same size, while the texture
// pictures keep their size (resizing them three times per input would take most of the fuzzer's time).
inline TCS& FreshGrid() {
    TCS& cs = *Here().grid;
    CSInit(cs, cs.ScType, cs.CPMaxI, cs.CPMaxJ);
    return cs;
}

// Writes the bytes under `name` in the scratch folder and returns the full path.
inline QString WriteInput(const QString& name, QByteArrayView bytes) {
    const QString path = Here().folder.filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(bytes.data(), bytes.size()) != bytes.size())
        __builtin_trap();  // the scratch folder itself failed: no input could be judged
    return path;
}

inline QByteArrayView Bytes(const uint8_t* data, size_t size) {
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

// The grid holds 5..257 points a side and only finite coordinates in that region.
inline void CheckGrid(const TCS& cs) {
    if (cs.CPMaxI < kGridMinPoints || cs.CPMaxI > kGridMaxPoints || cs.CPMaxJ < kGridMinPoints ||
        cs.CPMaxJ > kGridMaxPoints)
        __builtin_trap();
    for (int32_t i = 0; i < cs.CPMaxI; ++i)
        for (int32_t j = 0; j < cs.CPMaxJ; ++j)
            for (double v : cs.CP[i][j])
                if (!std::isfinite(v)) __builtin_trap();
}

// A reader gives a reason exactly when it gives no sculpt.
inline void CheckResult(const TReadResult& read) {
    if (read.Ok() != read.Reason().isEmpty()) __builtin_trap();
}

}  // namespace fuzz
