// emblo-bench-icl: makes large .icl libraries and times nothing itself; bench/compare.sh
// runs it under hyperfine and /usr/bin/time next to cp.
//
//   emblo-bench-icl make FILE ICONS SIDE...   write ICONS icons with one 4-bit picture
//                                             of each SIDE
//   emblo-bench-icl roundtrip IN OUT          read IN, write it as OUT, read OUT back
//                                             and check it holds the same pictures
#include "icons/AdvancedIcon.h"
#include "library/IconLibrary.h"
#include "synthetic_library.h"

#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <exception>

namespace emblo {

namespace {

    int usage()
    {
        std::fputs("Usage: emblo-bench-icl make FILE ICONS SIDE... | roundtrip IN OUT\n", stderr);
        return 2;
    }

    int make(const QStringList& args)
    {
        if (args.size() < 3)
            return usage();
        std::vector<int> sides;
        for (qsizetype i = 2; i < args.size(); ++i)
            sides.push_back(args.at(i).toInt());
        WriteSyntheticLibrary(args.at(0), args.at(1).toInt(), sides);
        return 0;
    }

    // Icon count and picture bytes in all, to tell that what was read back is what was read.
    struct Totals {
        int icons = 0;
        qint64 bytes = 0;
        friend bool operator==(const Totals&, const Totals&) = default;
    };

    Totals totalsOf(const TIconLibrary& library)
    {
        Totals totals { library.Icons.Count(), 0 };
        for (int i = 0; i < library.Icons.Count(); ++i) {
            const TIconImageList& images = library.Icons.Icon(i)->Images();
            for (uint16_t j = 0; j < images.Count(); ++j)
                totals.bytes += images.Get(j)->Data().size();
        }
        return totals;
    }

    int roundTrip(const QStringList& args)
    {
        if (args.size() != 2)
            return usage();
        Totals written;
        {
            // The library read is gone before the copy is read back, as when the window
            // saves and later opens the saved file.
            TIconLibrary library;
            library.LoadFromFile(args.at(0));
            library.SaveToFile(args.at(1));
            written = totalsOf(library);
        }
        TIconLibrary readBack;
        readBack.LoadFromFile(args.at(1));
        if (written.icons == 0 || !(totalsOf(readBack) == written)) {
            std::fprintf(stderr, "%s did not read back as it was written.\n", qPrintable(args.at(1)));
            return 1;
        }
        return 0;
    }

} // namespace

} // namespace emblo

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return emblo::usage();
    const QString command = args.takeFirst();
    try {
        if (command == QLatin1String("make"))
            return emblo::make(args);
        if (command == QLatin1String("roundtrip"))
            return emblo::roundTrip(args);
    } catch (const std::exception& error) {
        std::fprintf(stderr, "%s\n", error.what());
        return 1;
    }
    return emblo::usage();
}
