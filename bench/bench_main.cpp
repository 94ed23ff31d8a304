/*
 * Starts a Qt application on the offscreen platform from its own fixed arguments, leaving the real
 * command line to Google Benchmark, which rejects unknown flags and runs the registered
 * benchmarks.
 */
#include <benchmark/benchmark.h>

#include <QApplication>

int main(int argc, char** argv) {
    static char platformArg0[] = "vortel_bench";
    static char platformArg1[] = "-platform";
    static char platformArg2[] = "offscreen";
    static char* qtArgv[] = {platformArg0, platformArg1, platformArg2, nullptr};
    int qtArgc = 3;
    QApplication app(qtArgc, qtArgv);  // the window benchmarks need widgets
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
