// Editing in the editor window: one pointer move with each tool (draw on the view, take
// the 32x32 picture back), one release (final shape, icon composition, preview, window
// icon), and whether a long freehand stroke gets dearer as it goes.
#include "bench_support.h"
#include "editor/EmbloU.h"

#include <QCoreApplication>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cmath>

namespace emblo {

namespace {

    struct Tool {
        const char* name;
        void (TEmbloF::*choose)();
    };

    const Tool kTools[] = {
        { "line", &TEmbloF::pntlineClick },
        { "freehand", &TEmbloF::pntfreeClick },
        { "ellipse", &TEmbloF::pntellipseClick },
        { "rectangle", &TEmbloF::pntrectClick },
        { "roundrect", &TEmbloF::pntroundrectClick },
        { "floodfill", &TEmbloF::pntfloodClick },
        { "block", &TEmbloF::pntblockClick },
        { "text", &TEmbloF::pnttextClick },
    };
    constexpr int kToolCount = int(std::size(kTools));

    // Points on a circle around the view's middle, about five view pixels apart: shapes
    // and lines keep changing as the pointer goes round.
    QPoint circlePoint(int64_t step)
    {
        const double angle = double(step % 1000) * 0.05;
        return { 128 + int(std::lround(100 * std::cos(angle))), 128 + int(std::lround(100 * std::sin(angle))) };
    }

    TEmbloF& editorWith(const Tool& tool)
    {
        TEmbloF& editor = BenchEditor();
        (editor.*tool.choose)();
        editor.btnclearClick();
        return editor;
    }

    void BM_PointerMove(benchmark::State& state)
    {
        const Tool& tool = kTools[state.range(0)];
        state.SetLabel(tool.name);
        TEmbloF& editor = editorWith(tool);
        editor.picMouseDown(Qt::LeftButton, Qt::NoModifier, 128, 128);
        int64_t step = 0;
        for (auto _ : state) {
            const QPoint at = circlePoint(step++);
            editor.picMouseMove(Qt::NoModifier, at.x(), at.y());
        }
        editor.picMouseUp(Qt::LeftButton, Qt::NoModifier, 128, 128);
    }
    BENCHMARK(BM_PointerMove)->DenseRange(0, kToolCount - 1)->Unit(benchmark::kMicrosecond);

    // The same with the repaint the move asks for, as the event loop runs it next.
    void BM_PointerMoveAndRepaint(benchmark::State& state)
    {
        const Tool& tool = kTools[state.range(0)];
        state.SetLabel(tool.name);
        TEmbloF& editor = editorWith(tool);
        editor.picMouseDown(Qt::LeftButton, Qt::NoModifier, 128, 128);
        int64_t step = 0;
        for (auto _ : state) {
            const QPoint at = circlePoint(step++);
            editor.picMouseMove(Qt::NoModifier, at.x(), at.y());
            QCoreApplication::processEvents();
        }
        editor.picMouseUp(Qt::LeftButton, Qt::NoModifier, 128, 128);
    }
    BENCHMARK(BM_PointerMoveAndRepaint)->DenseRange(0, kToolCount - 1)->Unit(benchmark::kMicrosecond);

    void BM_PointerRelease(benchmark::State& state)
    {
        const Tool& tool = kTools[state.range(0)];
        state.SetLabel(tool.name);
        TEmbloF& editor = editorWith(tool);
        int64_t step = 0;
        for (auto _ : state) {
            state.PauseTiming();
            const QPoint at = circlePoint(step++);
            editor.picMouseDown(Qt::LeftButton, Qt::NoModifier, 128, 128);
            editor.picMouseMove(Qt::NoModifier, at.x(), at.y());
            state.ResumeTiming();
            editor.picMouseUp(Qt::LeftButton, Qt::NoModifier, at.x(), at.y());
        }
    }
    BENCHMARK(BM_PointerRelease)->DenseRange(0, kToolCount - 1)->Unit(benchmark::kMicrosecond);

    // A stroke of 1000 moves; the first and the last hundred are timed one by one.
    void BM_FreehandStroke1000(benchmark::State& state)
    {
        using Clock = std::chrono::steady_clock;
        constexpr int kMoves = 1000;
        constexpr int kWindow = 100;
        TEmbloF& editor = editorWith(kTools[1]);
        Clock::duration first {};
        Clock::duration last {};
        for (auto _ : state) {
            editor.picMouseDown(Qt::LeftButton, Qt::NoModifier, 228, 128);
            for (int step = 0; step < kMoves; ++step) {
                const QPoint at = circlePoint(step);
                const Clock::time_point start = Clock::now();
                editor.picMouseMove(Qt::NoModifier, at.x(), at.y());
                const Clock::duration spent = Clock::now() - start;
                if (step < kWindow)
                    first += spent;
                else if (step >= kMoves - kWindow)
                    last += spent;
            }
            editor.picMouseUp(Qt::LeftButton, Qt::NoModifier, 228, 128);
        }
        const double events = double(state.iterations()) * kWindow;
        const auto micros = [](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count(); };
        state.counters["us_first100"] = micros(first) / events;
        state.counters["us_last100"] = micros(last) / events;
        state.counters["growth"] = micros(last) / micros(first);
    }
    BENCHMARK(BM_FreehandStroke1000)->Unit(benchmark::kMillisecond);

} // namespace

} // namespace emblo
