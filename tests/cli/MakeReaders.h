#pragma once

#include <QImage>
#include <QString>
#include <vector>

// Other people's readers of .ico files, each giving what it sees in one file: icotool
// (icoutils), Qt's ICO image reader and Pillow.
namespace emblo::test {

struct ReadImage {
    int width = 0;
    int height = 0;
    int bits = 0; // 0 where the reader does not say
    QImage pixels; // ARGB32, transparency applied
};

struct IcoReader {
    const char* name;
    // Why it cannot run here (a missing tool); empty when it can.
    QString (*missing)();
    std::vector<ReadImage> (*read)(const QString& ico, const QString& scratch);
};

const std::vector<IcoReader>& independentIcoReaders();

// Pillow's reading of an .icns file: each size it offers (in points and scale) loaded,
// with the pixels it gives; empty names of sizes when Pillow is missing.
struct IcnsSize {
    int points = 0;
    int scale = 0;
    QImage pixels;
};
QString pillowMissing();
std::vector<IcnsSize> readIcnsWithPillow(const QString& icns);

} // namespace emblo::test
