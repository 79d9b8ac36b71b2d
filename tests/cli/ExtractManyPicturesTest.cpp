#include "../platform/IconBytes.h"
#include "CliTestSupport.h"

#include <QDir>
#include <QFile>
#include <QImage>

namespace emblo::test {
namespace {

    using ExtractManyPictures = CliTest;

    // Picture i's colour, different for each of the pictures below.
    QRgb colourOf(int i)
    {
        return qRgba(i & 0xFF, (i >> 8) & 0xFF, 200, 255);
    }

    // 1x1 32-bit pictures, each of its own colour; every 97th is only a header, which does
    // not decode.
    QByteArray manyPictures(int count)
    {
        std::vector<IcoEntry> entries;
        for (int i = 0; i < count; ++i) {
            DibPicture picture;
            picture.bitCount = 32;
            picture.pixels = { colourOf(i) };
            QByteArray bytes = dibBytes(picture);
            if (i % 97 == 50)
                bytes.truncate(40);
            entries.push_back({ bytes, 1, 1, 0, 1, 32 });
        }
        return icoFile(entries);
    }

    // Pictures are encoded on the workers a run at a time while the files are made in
    // order: with one job or several, each picture lands under the name one thread would
    // give it, and the failures come in the pictures' order.
    TEST_F(ExtractManyPictures, EveryPictureGetsTheNameAndPlaceOneThreadWouldGive)
    {
        const int count = 700;
        const int broken = 7; // pictures 50, 147, ..., 632
        const QString input = path("many.ico");
        {
            QFile file(input);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(manyPictures(count));
        }
        QStringList failures;
        QStringList files;
        for (const char* jobs : { "1", "4" }) {
            SCOPED_TRACE(jobs);
            const QString out = path(QStringLiteral("out-%1").arg(jobs));
            const ToolRun run = runTool({ "extract", "--png", "-j", jobs, "-o", out, input });
            EXPECT_EQ(run.exitCode, 1);
            QStringList lines = run.errorLines();
            lines.replaceInStrings(out, QStringLiteral("OUT"));
            ASSERT_EQ(lines.size(), broken) << run.err.toStdString();
            for (qsizetype k = 0; k < lines.size(); ++k) {
                const QString name = QStringLiteral("many-1x1-32-%1.png").arg(97 * k + 51);
                EXPECT_TRUE(lines.at(k).contains("does not decode; " + name + " was not written"))
                    << lines.at(k).toStdString();
            }
            if (failures.isEmpty())
                failures = lines;
            EXPECT_EQ(lines, failures);
            const QStringList written = QDir(out).entryList(QDir::Files, QDir::Name);
            EXPECT_EQ(written.size(), count - broken + 1); // and the .ico
            if (files.isEmpty())
                files = written;
            EXPECT_EQ(written, files);
            for (const int i : { 0, 1, 2, 49, 51, 255, 256, 257, 511, 699 }) {
                const QString name = i == 0 ? QStringLiteral("many-1x1-32.png")
                                            : QStringLiteral("many-1x1-32-%1.png").arg(i + 1);
                const QImage picture(QDir(out).filePath(name));
                ASSERT_EQ(picture.size(), QSize(1, 1)) << name.toStdString();
                EXPECT_EQ(picture.pixel(0, 0), colourOf(i)) << name.toStdString();
            }
        }
        for (const QString& name : files)
            EXPECT_EQ(readFile(path("out-1/" + name)), readFile(path("out-4/" + name))) << name.toStdString();
    }

} // namespace
} // namespace emblo::test
