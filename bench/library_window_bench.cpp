// The library window with libraries of 100 icons and of as many as an .icl file holds: the
// time from LoadFromFile to the first painted frame, and what a page of scrolling costs
// and decodes.
//
// An .icl file holds at most 5454 icons and pictures together (its names table must lie
// within 16-bit offsets), so 2727 icons of one 32x32 picture each. The window's own share
// at 32767 icons is measured from a library made in memory.
#include "bench_support.h"
#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "libwindow/EmbloLibU.h"
#include "synthetic_library.h"

#include <QFileInfo>
#include <QScrollBar>
#include <benchmark/benchmark.h>
#include <set>

namespace emblo {

namespace {

    constexpr int kLargestFile = 2727;

    // A library of `icons` icons with one 32x32 picture each, written once per run.
    QString libraryFile(int icons)
    {
        const QString path = BenchFilePath(QStringLiteral("window-%1.icl").arg(icons));
        if (!QFileInfo::exists(path))
            WriteSyntheticLibrary(path, icons, { 32 });
        return path;
    }

    // Back to the program's own four icons, so each load starts from what a shown window holds.
    void showOwnIcons(TEmbloLibF& window)
    {
        window.Library().LoadOwnIcons();
        window.ShowLibrary();
        WaitForPaint(window.LibraryList()->viewport());
    }

    // Icons whose first picture has been decoded.
    int decodedIcons(const TIconLibrary& library)
    {
        int count = 0;
        for (int i = 0; i < library.Icons.Count(); ++i) {
            const TIconImage* image = library.Icons.Icon(i)->Images().Get(0);
            count += image != nullptr && image->HasHandle() ? 1 : 0;
        }
        return count;
    }

    // The rows that show at least one pixel in the list's viewport.
    std::set<int> visibleRows(const TOwnerDrawListBox& list)
    {
        std::set<int> rows;
        const QRect area = list.viewport()->rect();
        for (int y = area.top(); y <= area.bottom();) {
            const QModelIndex index = list.indexAt(QPoint(area.left() + 1, y));
            if (!index.isValid())
                break;
            rows.insert(index.row());
            y = list.visualRect(index).bottom() + 1;
        }
        return rows;
    }

    void BM_LibraryFirstFrame(benchmark::State& state)
    {
        const QString file = libraryFile(int(state.range(0)));
        TEmbloLibF& window = BenchLibraryWindow();
        for (auto _ : state) {
            state.PauseTiming();
            showOwnIcons(window);
            state.ResumeTiming();
            window.Library().LoadFromFile(file);
            window.ShowLibrary();
            WaitForPaint(window.LibraryList()->viewport());
        }
        state.counters["icons"] = window.Library().Icons.Count();
        state.counters["rows_shown"] = double(visibleRows(*window.LibraryList()).size());
        state.counters["decoded"] = decodedIcons(window.Library());
        showOwnIcons(window);
    }
    BENCHMARK(BM_LibraryFirstFrame)->Arg(100)->Arg(kLargestFile)->Unit(benchmark::kMillisecond);

    // The window's part alone: a library already in memory is listed and painted.
    void BM_LibraryShowFromMemory(benchmark::State& state)
    {
        TEmbloLibF& window = BenchLibraryWindow();
        for (auto _ : state) {
            state.PauseTiming();
            showOwnIcons(window);
            NamedIconList icons = SyntheticIcons(int(state.range(0)), { 32 });
            state.ResumeTiming();
            window.Library().Icons.Assign(std::move(icons));
            window.ShowLibrary();
            WaitForPaint(window.LibraryList()->viewport());
        }
        state.counters["icons"] = window.Library().Icons.Count();
        state.counters["decoded"] = decodedIcons(window.Library());
        showOwnIcons(window);
    }
    BENCHMARK(BM_LibraryShowFromMemory)->Arg(100)->Arg(32767)->Unit(benchmark::kMillisecond);

    // One page down per iteration; back to the top (untimed) at the end of the list. Every
    // decode must belong to a row that has just come into view for the first time.
    void BM_LibraryScrollPage(benchmark::State& state)
    {
        const QString file = libraryFile(int(state.range(0)));
        TEmbloLibF& window = BenchLibraryWindow();
        TOwnerDrawListBox& list = *window.LibraryList();
        window.Library().LoadFromFile(file);
        window.ShowLibrary();
        WaitForPaint(list.viewport());
        QScrollBar& bar = *list.verticalScrollBar();

        std::set<int> seen = visibleRows(list);
        seen.insert(0); // selected at load, so its pictures were copied and decoded
        int64_t decoded = 0;
        int64_t newlyVisible = 0;
        for (auto _ : state) {
            state.PauseTiming();
            if (bar.value() == bar.maximum()) {
                bar.setValue(0);
                WaitForPaint(list.viewport());
            }
            const int before = decodedIcons(window.Library());
            state.ResumeTiming();
            bar.triggerAction(QAbstractSlider::SliderPageStepAdd);
            WaitForPaint(list.viewport());
            state.PauseTiming();
            decoded += decodedIcons(window.Library()) - before;
            for (int row : visibleRows(list))
                newlyVisible += seen.insert(row).second ? 1 : 0;
            state.ResumeTiming();
        }
        const double pages = double(state.iterations());
        state.counters["decoded_per_page"] = double(decoded) / pages;
        state.counters["new_rows_per_page"] = double(newlyVisible) / pages;
        state.counters["decodes_beyond_new_rows"] = double(decoded - newlyVisible);
        showOwnIcons(window);
    }
    BENCHMARK(BM_LibraryScrollPage)->Arg(kLargestFile)->Unit(benchmark::kMicrosecond);

} // namespace

} // namespace emblo
