#include <benchmark/benchmark.h>

#include <QGuiApplication>

int main(int argc, char** argv) {
    static char platformArg0[] = "vortel_bench";
    static char platformArg1[] = "-platform";
    static char platformArg2[] = "offscreen";
    static char* qtArgv[] = {platformArg0, platformArg1, platformArg2, nullptr};
    int qtArgc = 3;
    QGuiApplication app(qtArgc, qtArgv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
