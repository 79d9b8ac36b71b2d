// Mean colour error of 8- and 4-bit icon images: the fixed tables against a palette
// chosen per picture, with and without dithering, on the PNG icons given.
//   emblo-bench-palette FILE.png...
#include "shared/IconDib.h"
#include "shared/Quantize.h"

#include <QCoreApplication>
#include <QImage>
#include <cstdio>

using namespace emblo;

// Each usable file gives six rows, three sides times two bit depths, and each row has equal weight
// in the final mean, whatever its side.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList files = app.arguments().mid(1);
    double totals[3] = {};
    int rows = 0;
    std::printf("%-40s %4s %4s %8s %8s %8s\n", "icon", "side", "bits", "fixed", "picture", "dithered");
    for (const QString& file : files) {
        const QImage source(file);
        // An unreadable file gives a null image. It is reported on stderr and skipped, so it
        // neither enters the mean nor stops the run.
        if (source.isNull() || source.width() != source.height()) {
            std::fprintf(stderr, "%s: no square picture\n", qPrintable(file));
            continue;
        }
        for (int side : { 16, 32, 48 })
            for (int bits : { 8, 4 }) {
                const QImage picture = ScaledPicture(source, side);
                // The order here must match the printed column headings and the slots of totals:
                // fixed table, palette per picture, then palette per picture with dithering.
                const double errors[3] = {
                    MeanColourError(
                        picture, ReducedColours(picture, bits, { .palette = PaletteKind::Fixed })),
                    MeanColourError(
                        picture, ReducedColours(picture, bits, { .palette = PaletteKind::PerPicture })),
                    MeanColourError(picture,
                        ReducedColours(picture, bits,
                            { .palette = PaletteKind::PerPicture, .dithering = Dithering::On })),
                };
                std::printf("%-40s %4d %4d %8.2f %8.2f %8.2f\n", qPrintable(file.section('/', -1)), side,
                    bits, errors[0], errors[1], errors[2]);
                for (int i = 0; i < 3; ++i)
                    totals[i] += errors[i];
                ++rows;
            }
    }
    // Without a single usable picture there is nothing to divide by, so no mean is printed and the
    // exit code is 1.
    if (rows > 0)
        std::printf("%-40s %9s %8.2f %8.2f %8.2f\n", "mean", "", totals[0] / rows, totals[1] / rows,
            totals[2] / rows);
    return rows > 0 ? 0 : 1;
}
