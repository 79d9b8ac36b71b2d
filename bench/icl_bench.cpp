// Writing and reading back the largest .icl libraries the format holds, in process: the
// parts of what bench/compare.sh times as one command next to cp.
#include "bench_support.h"
#include "library/IconLibrary.h"
#include "synthetic_library.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>

namespace emblo {

namespace {

    // range(0) icons with one picture of each side from range(1) (16) and range(2) (32, or
    // 0 for none).
    std::vector<int> sidesOf(const benchmark::State& state)
    {
        std::vector<int> sides { int(state.range(1)) };
        if (state.range(2) != 0)
            sides.push_back(int(state.range(2)));
        return sides;
    }

    void BM_IclWrite(benchmark::State& state)
    {
        TIconLibrary library;
        FillLibrary(library, int(state.range(0)), sidesOf(state));
        const QString path = BenchFilePath(QStringLiteral("written.icl"));
        for (auto _ : state)
            library.SaveToFile(path);
        state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
        state.counters["file_MB"] = double(QFileInfo(path).size()) / 1e6;
    }

    void BM_IclRead(benchmark::State& state)
    {
        const QString path = BenchFilePath(QStringLiteral("read.icl"));
        WriteSyntheticLibrary(path, int(state.range(0)), sidesOf(state));
        TIconLibrary library;
        for (auto _ : state) {
            library.LoadFromFile(path);
            benchmark::DoNotOptimize(library.Icons.Count());
        }
        state.SetBytesProcessed(state.iterations() * QFileInfo(path).size());
        state.counters["icons"] = library.Icons.Count();
    }

    // The largest libraries the writer makes (5454 icons and pictures together): 1818
    // icons with two pictures and 2727 with one.
    void libraries(benchmark::internal::Benchmark* bench)
    {
        bench->Args({ 1818, 16, 32 })->Args({ 2727, 16, 0 })->Unit(benchmark::kMillisecond);
    }
    BENCHMARK(BM_IclWrite)->Apply(libraries);
    BENCHMARK(BM_IclRead)->Apply(libraries);

} // namespace

} // namespace emblo
