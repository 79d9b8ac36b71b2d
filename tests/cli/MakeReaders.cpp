/*
 * Reads an icon file through programs and libraries independent of each other and turns what each
 * reports into plain lists that a test can compare. The external tools run as child processes:
 * sizes and depths are parsed from their standard output, and the pixels come back through PNG
 * files in a scratch folder. Qt's reader works inside the test process. Callers ask whether a tool
 * is missing before they read with it, since the reading functions start the tool without asking
 * again.
 */
#include "MakeReaders.h"

#include <QDir>
#include <QImageReader>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <gtest/gtest.h>

namespace emblo::test {

namespace {

    // Failures are recorded with EXPECT, so they mark the running test as failed but do not stop
    // it: the output so far is returned, and the caller's parsing then finds fewer images.
    QString run(const QString& program, const QStringList& arguments)
    {
        QProcess process;
        process.start(program, arguments);
        EXPECT_TRUE(process.waitForFinished(60000)) << program.toStdString();
        EXPECT_EQ(process.exitCode(), 0)
            << program.toStdString() << ": " << process.readAllStandardError().toStdString();
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QString icotool()
    {
        return QStandardPaths::findExecutable(QStringLiteral("icotool"));
    }

    // Debian's python3 first: python3-pil installs Pillow for that one.
    QString pillowPython()
    {
        // The first lookup searches only /usr/bin, the second the PATH. A python3 without Pillow
        // is passed over, so the second can still be chosen when the first exists.
        for (const QString& python :
            { QStandardPaths::findExecutable(QStringLiteral("python3"), { "/usr/bin" }),
                QStandardPaths::findExecutable(QStringLiteral("python3")) }) {
            if (python.isEmpty())
                continue;
            QProcess probe;
            // The import runs in a child process whose exit code is the answer. Nothing is cached,
            // so each call of pillowPython() probes again.
            probe.start(python, { QStringLiteral("-c"), QStringLiteral("import PIL.IcoImagePlugin") });
            if (probe.waitForFinished(30000) && probe.exitCode() == 0)
                return python;
        }
        return {};
    }

    // "--icon --index=1 --width=16 --height=16 --bit-depth=32 --palette-size=0" per image;
    // -x writes NAME_INDEX_WxHxBITS.png for each.
    std::vector<ReadImage> readWithIcotool(const QString& ico, const QString& scratch)
    {
        std::vector<ReadImage> images;
        const QRegularExpression line(
            QStringLiteral("--index=(\\d+) --width=(\\d+) --height=(\\d+) --bit-depth=(\\d+)"));
        const QString folder = scratch + QStringLiteral("/icotool");
        QDir().mkpath(folder);
        // Extraction comes before the listing is parsed, because the loop below loads the PNG
        // files it leaves in the folder.
        run(icotool(), { QStringLiteral("-x"), QStringLiteral("-o"), folder, ico });
        const QString base = QFileInfo(ico).completeBaseName();
        for (const QString& text : run(icotool(), { QStringLiteral("-l"), ico }).split('\n')) {
            const QRegularExpressionMatch m = line.match(text);
            // The listing ends in a line break, so the split also gives an empty last piece, which
            // is skipped here.
            if (!m.hasMatch())
                continue;
            ReadImage image { m.captured(2).toInt(), m.captured(3).toInt(), m.captured(4).toInt(), {} };
            // For app.ico, a line with index 1, size 16 by 16 and depth 32 leads to
            // app_1_16x16x32.png. If that file cannot be loaded the pixels stay null, but the
            // entry is kept with its listed size.
            image.pixels = QImage(QStringLiteral("%1/%2_%3_%4x%5x%6.png")
                                      .arg(folder, base, m.captured(1))
                                      .arg(image.width)
                                      .arg(image.height)
                                      .arg(image.bits))
                               .convertToFormat(QImage::Format_ARGB32);
            images.push_back(image);
        }
        return images;
    }

    // The scratch folder is unused because Qt decodes in memory; the parameter keeps the signature
    // that IcoReader::read needs. The depth is given as 0, which tells the caller not to compare
    // it.
    std::vector<ReadImage> readWithQt(const QString& ico, const QString&)
    {
        std::vector<ReadImage> images;
        QImageReader reader(ico, "ico");
        const int count = reader.imageCount();
        for (int i = 0; i < count; ++i) {
            EXPECT_TRUE(reader.jumpToImage(i));
            const QImage picture = reader.read();
            EXPECT_FALSE(picture.isNull()) << "image " << i << ": " << reader.errorString().toStdString();
            // A picture that failed to decode is still added, as 0 by 0, so the later ones keep
            // their positions.
            images.push_back(
                { picture.width(), picture.height(), 0, picture.convertToFormat(QImage::Format_ARGB32) });
        }
        return images;
    }

    // Pillow opens each directory entry on its own and says its size and depth. It keeps
    // its entries sorted largest first, so they are put back in the order of their
    // pictures in the file, which is the directory's order for files written in one piece.
    const char* const kPillowScript = R"(
import sys
from PIL import Image
ico = Image.open(sys.argv[1]).ico
order = sorted(range(len(ico.entry)), key=lambda index: ico.entry[index]["offset"])
for index in order:
    frame = ico.frame(index).convert("RGBA")
    path = "%s/%d.png" % (sys.argv[2], index)
    frame.save(path)
    print(frame.size[0], frame.size[1], ico.entry[index]["bpp"], path)
)";

    // The script prints width, height, depth and path for each picture, separated by blanks. A
    // line with another number of fields is dropped, so the scratch path must not contain blanks.
    std::vector<ReadImage> readWithPillow(const QString& ico, const QString& scratch)
    {
        std::vector<ReadImage> images;
        const QString folder = scratch + QStringLiteral("/pillow");
        QDir().mkpath(folder);
        const QString out
            = run(pillowPython(), { QStringLiteral("-c"), QString::fromUtf8(kPillowScript), ico, folder });
        for (const QString& text : out.split('\n', Qt::SkipEmptyParts)) {
            const QStringList fields = text.split(' ');
            if (fields.size() != 4)
                continue;
            images.push_back({ fields[0].toInt(), fields[1].toInt(), fields[2].toInt(),
                QImage(fields[3]).convertToFormat(QImage::Format_ARGB32) });
        }
        return images;
    }

    const char* const kPillowIcnsScript = R"(
import sys
from PIL import Image
icns = Image.open(sys.argv[1])
for points, _, scale in sorted(icns.info["sizes"]):
    icns.size = (points, points, scale)
    icns.load()
    path = "%s/%d@%d.png" % (sys.argv[2], points, scale)
    icns.convert("RGBA").save(path)
    print(points, scale, path)
)";

} // namespace

QString pillowMissing()
{
    return pillowPython().isEmpty() ? QStringLiteral("Pillow (python3-pil) is not installed") : QString();
}

// The pictures go to a folder beside the .icns file, named after it. Call this only when
// pillowMissing() gives an empty string; otherwise run() is handed an empty program name.
std::vector<IcnsSize> readIcnsWithPillow(const QString& icns)
{
    std::vector<IcnsSize> sizes;
    const QString folder = icns + QStringLiteral("-pillow");
    QDir().mkpath(folder);
    const QString out
        = run(pillowPython(), { QStringLiteral("-c"), QString::fromUtf8(kPillowIcnsScript), icns, folder });
    for (const QString& text : out.split('\n', Qt::SkipEmptyParts)) {
        const QStringList fields = text.split(' ');
        if (fields.size() == 3)
            sizes.push_back({ fields[0].toInt(), fields[1].toInt(),
                QImage(fields[2]).convertToFormat(QImage::Format_ARGB32) });
    }
    return sizes;
}

const std::vector<IcoReader>& independentIcoReaders()
{
    // Built once, at the first call. The lambdas capture nothing, which lets them convert to the
    // plain function pointers in IcoReader.
    static const std::vector<IcoReader> readers {
        { "icotool",
            [] {
                return icotool().isEmpty() ? QStringLiteral("icotool (icoutils) is not installed")
                                           : QString();
            },
            readWithIcotool },
        { "Qt", [] { return QString(); }, readWithQt },
        { "Pillow",
            [] {
                return pillowPython().isEmpty() ? QStringLiteral("Pillow (python3-pil) is not installed")
                                                : QString();
            },
            readWithPillow },
    };
    return readers;
}

} // namespace emblo::test
