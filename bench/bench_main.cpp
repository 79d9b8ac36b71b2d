// The in-process benchmarks run with the program's application object on the offscreen
// platform, so windows are made, shown and painted with no display.
#include "bench_support.h"
#include "platform/widgets/Application.h"

#include <benchmark/benchmark.h>

int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    emblo::Application app(argc, argv);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    emblo::CloseBenchWindows();
    benchmark::Shutdown();
    return 0;
}
