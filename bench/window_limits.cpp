// emblo-bench-window: the library window stepping through a file as a user would, for the
// time and peak memory of one hostile input (bench/README.md, figure 12).
//
//   emblo-bench-window FILE
//
// A module or .icl file is loaded as "&Load" loads it; an .ico file is added as "Load Icon"
// of the "Icon Library" group adds it. Then every icon is selected in turn, and within it
// every image, each brought on screen and painted with the rows around it. Prints the whole
// time of the load and of all, the slowest step and the peak resident memory (VmHWM)
// before and after.
#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "libwindow/EmbloLibU.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QWidget>
#include <cstdio>
#include <exception>

namespace emblo {

namespace {

    // The peak resident memory of this process so far, in KiB.
    long peakKiB()
    {
        QFile status(QStringLiteral("/proc/self/status"));
        if (!status.open(QIODevice::ReadOnly))
            return -1;
        for (const QByteArray& line : status.readAll().split('\n'))
            if (line.startsWith("VmHWM:"))
                return line.mid(6).trimmed().split(' ').value(0).toLong();
        return -1;
    }

    void loadInto(TEmbloLibF& window, const QString& fileName)
    {
        if (QFileInfo(fileName).suffix().compare(QStringLiteral("ico"), Qt::CaseInsensitive) != 0) {
            window.OpenLibrary(fileName);
            return;
        }
        auto icon = std::make_unique<TAdvancedIcon>();
        icon->LoadFromFile(fileName);
        window.Library().Icons.AddIcon(QFileInfo(fileName).completeBaseName(), std::move(icon));
        window.ShowLibrary();
    }

    void paintLists(TEmbloLibF& window)
    {
        QCoreApplication::processEvents();
        window.LibraryList()->viewport()->grab();
        window.ImageList()->viewport()->grab();
    }

    void showRow(TOwnerDrawListBox& list, int row)
    {
        list.SetItemIndex(row);
        list.scrollTo(list.currentIndex());
    }

    int run(const QString& fileName)
    {
        TEmbloLibF window;
        window.resize(672, 568);
        window.show();
        paintLists(window);
        const long startKiB = peakKiB();

        QElapsedTimer whole;
        whole.start();
        loadInto(window, fileName);
        paintLists(window);
        const qint64 loaded = whole.elapsed();
        qint64 slowest = 0;
        const int icons = window.LibraryList()->Count();
        int images = 0;
        QElapsedTimer step;
        const auto stepDone = [&] {
            paintLists(window);
            slowest = std::max(slowest, step.elapsed());
        };
        for (int i = 0; i < icons; ++i) {
            step.start();
            showRow(*window.LibraryList(), i);
            window.LIBListBoxClick();
            stepDone();
            for (int j = 1; j < window.ImageList()->Count(); ++j) {
                step.start();
                showRow(*window.ImageList(), j);
                stepDone();
            }
            images += window.ImageList()->Count();
        }
        std::printf("%s: loaded and shown in %.2f s; %d icons, %d images stepped through in %.2f s in all, "
                    "slowest step %.2f s; peak %ld KiB (%ld KiB before loading)\n",
            qPrintable(QFileInfo(fileName).fileName()), double(loaded) / 1000, icons, images,
            double(whole.elapsed()) / 1000, double(slowest) / 1000, peakKiB(), startKiB);
        return 0;
    }

} // namespace

} // namespace emblo

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments().mid(1);
    if (args.size() != 1) {
        std::fputs("Usage: emblo-bench-window FILE\n", stderr);
        return 2;
    }
    try {
        return emblo::run(args.at(0));
    } catch (const std::exception& error) {
        std::fprintf(stderr, "emblo-bench-window: %s\n", error.what());
        return 1;
    }
}
