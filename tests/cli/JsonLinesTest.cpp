/*
 * Checks the records that "list --jsonl" prints, one JSON object per line, and the difference hash
 * that "--hashes" adds to each image. The two command tests run the tool, have a shared helper
 * parse each output line on its own, and compare the fields with values got another way: the
 * picture bytes of the icon file, or the record listJson gives for the same module. The hash test
 * runs no tool; it calls dhash directly on small pictures built in memory.
 */
#include "CliTestSupport.h"
#include "cli/DHash.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace emblo::test {
namespace {

    // Parses line by line, so a record broken over two lines shows up as a parse error. A line
    // that fails still adds an empty object, which keeps the count and the positions of the later
    // records right. Empty lines are dropped, among them the rest after the last line end.
    std::vector<QJsonObject> records(const QString& out)
    {
        std::vector<QJsonObject> found;
        for (const QString& line : out.split('\n', Qt::SkipEmptyParts)) {
            QJsonParseError error;
            const QJsonDocument document = QJsonDocument::fromJson(line.toUtf8(), &error);
            EXPECT_EQ(error.error, QJsonParseError::NoError) << line.toStdString();
            found.push_back(document.object());
        }
        return found;
    }

    TEST(JsonLines, OneRecordPerFileWithSizeTypeMainAndHashesOfThePictureBytes)
    {
        const QString icon = ownIcon("HELP.ico");
        const QString module = fixturePath("pe/groups32.dll");
        // The absent file stands between two readable ones: its failure must neither stop the run
        // nor shift the order of the records, though the exit code is 1.
        const ToolRun run = runTool({ "list", "--jsonl", "--hashes", icon, "/no/such/file.ico", module });
        EXPECT_EQ(run.exitCode, 1);
        const std::vector<QJsonObject> lines = records(run.out);
        ASSERT_EQ(lines.size(), 3U);

        const QJsonObject first = lines[0];
        EXPECT_EQ(first.value("file").toString(), icon);
        EXPECT_EQ(first.value("kind").toString(), "ico");
        EXPECT_EQ(first.value("size").toInteger(), QFileInfo(icon).size());
        const QJsonArray images = first.value("icons").toArray().at(0).toObject().value("images").toArray();
        const std::vector<IcoImage> stored = icoImages(readFile(icon));
        // The loop below uses positions in images to index stored, so unequal counts have to end
        // the test here.
        ASSERT_EQ(size_t(images.size()), stored.size());
        const QRegularExpression sixteenHex("^[0-9a-f]{16}$");
        for (qsizetype i = 0; i < images.size(); ++i) {
            const QJsonObject image = images.at(i).toObject();
            // The digest is taken over the data icoImages gives for the picture, not over decoded
            // pixels.
            EXPECT_EQ(image.value("sha256").toString(),
                QCryptographicHash::hash(stored[size_t(i)].data, QCryptographicHash::Sha256).toHex());
            // Only the form is checked here: 64 bits as 16 lower-case hex digits, with leading
            // zeros kept.
            EXPECT_TRUE(sixteenHex.match(image.value("dhash").toString()).hasMatch());
            EXPECT_FALSE(image.contains("hotspot"));
        }

        const QJsonObject failed = lines[1];
        EXPECT_EQ(failed.value("file").toString(), "/no/such/file.ico");
        EXPECT_TRUE(failed.value("error").toString().contains("no such file"));
        EXPECT_FALSE(failed.contains("icons"));

        const QJsonArray icons = lines[2].value("icons").toArray();
        ASSERT_EQ(icons.size(), 3);
        for (qsizetype k = 0; k < icons.size(); ++k) {
            const QJsonObject group = icons.at(k).toObject();
            EXPECT_EQ(group.value("type").toString(), "icon");
            // The key is absent on the other groups, not present as false, so contains must give
            // true for k = 0 and false for 1 and 2.
            EXPECT_EQ(group.contains("main"), k == 0) << k;
        }
        EXPECT_EQ(icons.at(0).toObject().value("name").toString(), "MAINICON");
        EXPECT_EQ(icons.at(0).toObject().value("main").toBool(), true);
        EXPECT_EQ(icons.at(0).toObject().value("language").toInt(), 1033);
    }

    TEST(JsonLines, HashesOnlyWhenAskedAndTodaysFieldsKept)
    {
        const QString module = fixturePath("pe/groups64.dll");
        const ToolRun plain = runTool({ "list", "--jsonl", module });
        const QJsonObject today = listJson({ module }).at(0).toObject();
        const std::vector<QJsonObject> lines = records(plain.out);
        ASSERT_EQ(lines.size(), 1U);
        const QJsonObject image
            = lines[0].value("icons").toArray().at(1).toObject().value("images").toArray().at(0).toObject();
        EXPECT_FALSE(image.contains("sha256"));
        EXPECT_FALSE(image.contains("dhash"));
        // Comparing whole objects catches a key that is added, lost or changed, not just the two
        // hashes.
        EXPECT_EQ(image,
            today.value("icons").toArray().at(1).toObject().value("images").toArray().at(0).toObject());
        EXPECT_EQ(lines[0].value("kind"), today.value("kind"));
    }

    // Pictures whose brightness runs one way across give all bits one way.
    TEST(DHash, BitsSayWhereTheRightNeighbourIsBrighter)
    {
        struct Case {
            const char* what;
            std::function<int(int x, int y)> grey;
            QSize size;
            uint64_t hash;
        };
        // Equal neighbours give 0, as the picture that changes only downwards shows. The first
        // rows land in the high bits: with 16 rows, the rising rows 0 to 7 set the upper 32 bits
        // and the falling rows 8 to 15 leave the lower 32 clear. All greys stay within 0 to 255;
        // the largest products are 31 * 8 = 248 and 15 * 16 = 240.
        const Case cases[] = {
            { "brighter to the right", [](int x, int) { return x * 8; }, { 32, 32 }, ~uint64_t(0) },
            { "darker to the right", [](int x, int) { return 255 - x * 8; }, { 32, 32 }, 0 },
            { "brighter downwards only", [](int, int y) { return y * 8; }, { 32, 32 }, 0 },
            { "top half rising, bottom half falling",
                [](int x, int y) { return y < 8 ? x * 16 : 255 - x * 16; }, { 16, 16 }, 0xffffffff00000000 },
            { "smaller than the hash, rising", [](int x, int) { return x * 60; }, { 4, 3 }, ~uint64_t(0) },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            QImage picture(c.size, QImage::Format_ARGB32);
            for (int y = 0; y < c.size.height(); ++y)
                for (int x = 0; x < c.size.width(); ++x) {
                    const int g = c.grey(x, y);
                    // The alpha jumps along a row, from 222 at x = 6 to 3 at x = 7, so a hash that
                    // weighed it in could lose the even run of bits.
                    picture.setPixel(x, y, qRgba(g, g, g, (x * 37) % 256)); // alpha plays no part
                }
            EXPECT_EQ(dhashText(dhash(picture)), dhashText(c.hash));
        }
    }

} // namespace
} // namespace emblo::test
