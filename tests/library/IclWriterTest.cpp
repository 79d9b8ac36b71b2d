/*
 * Checks 16-bit icon libraries as T16BitWriter builds them, and reads several back with
 * T16BitReader to show that both sides agree. One test compares a whole file with a copy laid out
 * by hand; others pick single fields out of larger files. Their offsets rest on one layout: 192
 * bytes of headers, then the resource table, the names, the group directories and the images.
 * Refusals go through TIconLibrary::SaveToFile, because they must show both the message and what
 * is left on disk.
 */
#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "library/16BitReader.h"
#include "library/16BitWriter.h"
#include "library/LibraryErrors.h"

#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // The one-icon library, laid out by hand from the format's description.
    QByteArray expectedOneIconFile(const QByteArray& picture)
    {
        QByteArray file(192, '\0');
        // Overwrites two bytes in place and must stay within the 192 zeroed ones; append16 below
        // extends the file instead. Both store the low byte first.
        auto put16 = [&](int at, uint16_t v) { qToLittleEndian(v, file.data() + at); };
        file[0] = 'M';
        file[1] = 'Z';
        file[60] = char(0x80);
        file[126] = 0x49;
        file[127] = 0x4D;
        file[128] = 'N';
        file[129] = 'E';
        put16(162, 0x40);
        // Table offsets count from the NE header at 128: the resource table lies at 128 + 0x40 =
        // 192, the names table at 128 + 108 = 236.
        put16(164, 0x40);
        put16(166, 108);
        file[182] = 2;
        file[191] = 3;
        auto append16 = [&](uint16_t v) { file.append(char(v & 0xFF)).append(char(v >> 8)); };
        append16(0); // alignment shift
        // A type block is 8 bytes (type, count, two zero words) followed by 12 bytes for each
        // entry, starting with offset and length. The top bit marks a number rather than a name,
        // so 0x800E is RT_GROUP_ICON (14) and 0x8001 is id 1.
        for (uint16_t v : std::initializer_list<uint16_t> { 0x800E, 1, 0, 0, 243, 20, 0x1C30, 0x8001, 0, 0 })
            append16(v);
        // The RT_ICON block. The picture follows the 20-byte group directory at 243, hence offset
        // 263.
        for (uint16_t v : std::initializer_list<uint16_t> { 0x8003, 1, 0, 0, 263, 744, 0x1C30, 0x8001, 0, 0 })
            append16(v);
        // A type of 0 ends the resource table: 192 + 2 + 20 + 20 + 2 = 236, where the names must
        // begin.
        append16(0);
        EXPECT_EQ(file.size(), 236);
        // Names carry a length byte in front, and a zero length ends the table. The literal is
        // split before "A" because \x01A would be read as a single hex escape.
        file.append("\x03ICL\x01"
                    "A",
                6)
            .append('\0');
        for (uint16_t v : std::initializer_list<uint16_t> { 0, 1, 1 })
            append16(v);
        // The directory entry for a 32x32 picture with 16 colours, 1 plane and 4 bits; E8 02 is
        // its size, 744, and the last word is the id of the RT_ICON resource that holds it.
        file.append("\x20\x20\x10\x00\x01\x00\x04\x00\xE8\x02\x00\x00\x01\x00", 14);
        EXPECT_EQ(file.size(), 263);
        file.append(picture);
        append16(0);
        return file;
    }

    TEST(IclWriterTest, OneIconLibraryByteForByte)
    {
        TIconLibrary library;
        library.Icons.AddIcon(QStringLiteral("A"), iconOf(images(picture32x32x4())));
        T16BitWriter writer(library);
        const QByteArray file = writer.Build(QStringLiteral("one.icl"));
        // 243 + 20 for the group directory + 744 for the picture + 2 closing zero bytes. Stopping
        // here on a mismatch keeps the fixed offsets below inside the file.
        ASSERT_EQ(file.size(), 1009);
        EXPECT_EQ(writer.AlignShift(), 0);
        EXPECT_EQ(le16(file, 166), 108);
        EXPECT_EQ(file.mid(236, 7),
            QByteArray("\x03ICL\x01"
                       "A\0",
                7));
        // The picture's bytes come from the library itself, so this comparison is about the layout
        // around them and about their being written unchanged.
        EXPECT_EQ(file, expectedOneIconFile(library.Icons.Icon(0)->Images().Get(0)->Data()));
    }

    // (offset, length) in units of every resource entry: the groups', then the images'.
    std::vector<std::pair<uint16_t, uint16_t>> entries(const QByteArray& file, int groups, int images)
    {
        std::vector<std::pair<uint16_t, uint16_t>> result;
        // Skips the headers, the shift word and the 8-byte head of the group block. With one
        // group, its entry is at 202 and the first image's at 202 + 12 + 8 = 222.
        qsizetype at = 192 + 2 + 8;
        for (int i = 0; i < groups + images; ++i, at += 12) {
            if (i == groups)
                at += 8; // the RT_ICON type block
            result.emplace_back(le16(file, at), le16(file, at + 2));
        }
        return result;
    }

    TEST(IclWriterTest, LargeLibraryCountsTwoByteUnits)
    {
        // 3 x 30001 bytes puts the estimate above 65535 and below 2 x 65535.
        TIconLibrary library;
        // Images are owned through unique_ptr, so the list is filled first and then moved into the
        // icon.
        std::vector<std::unique_ptr<TIconImage>> list;
        for (char fill : { 'a', 'b', 'c' })
            list.push_back(rawImage(30001, fill));
        library.Icons.AddIcon(QStringLiteral("Big"), iconOf(std::move(list)));
        T16BitWriter writer(library);
        const QByteArray file = writer.Build(QStringLiteral("big.icl"));
        ASSERT_EQ(writer.AlignShift(), 1);
        EXPECT_EQ(le16(file, 192), 1);
        const auto recorded = entries(file, 1, 3);
        // Offsets and lengths are in units of 1 << shift bytes, here 2: the directory's 48 bytes
        // are recorded as 24.
        EXPECT_EQ(recorded[0].second, (6 + 3 * 14) / 2);
        EXPECT_EQ(le16(file, recorded[0].first * 2 + 4), 3)
            << "the group directory lies at the recorded offset";
        for (int i = 1; i <= 3; ++i) {
            EXPECT_EQ(recorded[i].second, 30002 / 2) << "an image's length counts its fill";
            // The odd length leaves one zero byte of fill, which keeps the next image on an even
            // offset that whole units can express.
            EXPECT_EQ(file.mid(recorded[i].first * 2, 30002), QByteArray(30001, char('a' + i - 1)) + '\0');
        }

        T16BitReader reader(QStringLiteral("big.icl"), file);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        const TIconImageList& read = reader.Icons[0].icon->Images();
        ASSERT_EQ(read.Count(), 3);
        // The resource entry can only say 15001 units, which is 30002 bytes. Getting 30001 back
        // shows that the fill is not taken for picture data.
        EXPECT_EQ(read.Get(2)->Data(), QByteArray(30001, 'c'));
        EXPECT_EQ(read.Get(2)->Info().BytesInRes, 30001u);
    }

    TEST(IclWriterTest, ShiftGrowsWhereTheFillWouldPassSixteenBits)
    {
        // Names end at 291; the estimate 291 + 6 + 5 x 14 + 130703 = 131070 asks for a
        // shift of 1, but with one fill byte after each odd image the last image would
        // start at 131072, past 65535 two-byte units.
        TIconLibrary library;
        std::vector<std::unique_ptr<TIconImage>> list;
        // Each of these takes 32676 bytes once filled to an even length, one more than the
        // estimate counts.
        for (int i = 0; i < 4; ++i)
            list.push_back(rawImage(32675, char('a' + i)));
        list.push_back(rawImage(3, 'z'));
        // The one-letter name is part of the sum: the resource table ends at 192 + 2 + 20 + 68 + 2
        // = 284, and the names take 4 + 2 + 1 bytes, up to 291.
        library.Icons.AddIcon(QStringLiteral("X"), iconOf(std::move(list)));
        T16BitWriter writer(library);
        const QByteArray file = writer.Build(QStringLiteral("edge.icl"));
        // In four-byte units a start at 131072 is unit 32768, which fits in 16 bits again.
        EXPECT_EQ(writer.AlignShift(), 2);
        T16BitReader reader(QStringLiteral("edge.icl"), file);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        // The last image is the one a wrapped offset would misplace; the one before it shows that
        // its neighbour was not disturbed.
        EXPECT_EQ(reader.Icons[0].icon->Images().Get(4)->Data(), QByteArray("zzz"));
        EXPECT_EQ(reader.Icons[0].icon->Images().Get(3)->Data(), QByteArray(32675, 'd'));
    }

    TEST(IclWriterTest, IconsWithoutImagesAndImagesWithoutData)
    {
        TIconLibrary library;
        library.Icons.AddIcon(QStringLiteral("Empty"), std::make_unique<TAdvancedIcon>());
        std::vector<std::unique_ptr<TIconImage>> list;
        list.push_back(std::make_unique<TIconImage>());
        list.push_back(picture32x32x4());
        library.Icons.AddIcon(QStringLiteral("Holes"), iconOf(std::move(list)));
        const QByteArray file = T16BitWriter(library).Build(QStringLiteral("holes.icl"));

        // The file is small enough for a shift of 0, so the recorded offsets and lengths below are
        // plain bytes.
        const auto recorded = entries(file, 2, 2);
        EXPECT_EQ(le16(file, 192 + 2 + 2), 2) << "two groups";
        EXPECT_EQ(recorded[0].second, 6) << "a group without images is its 6-byte header";
        EXPECT_EQ(le16(file, recorded[0].first + 4), 0);
        EXPECT_EQ(recorded[1].second, 6 + 2 * 14);
        // The image keeps its resource entry and its place in the directory, so the picture after
        // it is still found as the second one.
        EXPECT_EQ(recorded[2].second, 0) << "an image without bytes is an empty RT_ICON resource";
        EXPECT_EQ(recorded[3].second, 744);

        T16BitReader reader(QStringLiteral("holes.icl"), file);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        EXPECT_EQ(reader.Icons[0].icon->Images().Count(), 0);
        EXPECT_EQ(reader.Icons[1].icon->Images().Count(), 2);
        EXPECT_FALSE(reader.Icons[1].icon->Images().Get(0)->HasData());
    }

    TEST(IclWriterTest, LibraryWithoutAnyImageIsRefusedOnReading)
    {
        TIconLibrary library;
        library.Icons.AddIcon(QStringLiteral("Empty"), std::make_unique<TAdvancedIcon>());
        const QByteArray file = T16BitWriter(library).Build(QStringLiteral("none.icl"));
        // Steps over the shift word, the group block's head, its single entry and the RT_ICON type
        // word. The block is written even with nothing in it.
        EXPECT_EQ(le16(file, 192 + 2 + 8 + 12 + 2), 0) << "RT_ICON count";
        T16BitReader reader(QStringLiteral("none.icl"), file);
        // Writing such a library succeeds; it is the reader that turns it down.
        EXPECT_FALSE(reader.Load());
        EXPECT_EQ(reader.ErrorMessage(), QStringLiteral("ResourceTable has an Error"));
    }

    TEST(IclWriterTest, RefusesWhatTheFormatCannotHold)
    {
        struct Case {
            const char* what;
            QString name;
            int images;
            const char* message;
        };
        // The length byte before a name stops at 255, and an image id has 15 bits beside its
        // marker bit, so 32767 is the highest. The last case also exceeds the limit on resources
        // in total, but the image count is what gets reported.
        const Case cases[] = {
            { "name of 256 bytes", QString(256, QLatin1Char('n')), 1,
                "Cannot write lib.icl: the name of icon \"%1\" is longer than 255 characters." },
            { "character outside Windows-1252", QStringLiteral("Snow \u2603"), 1,
                "Cannot write lib.icl: the name of icon \"%1\" has characters an icon library cannot hold." },
            { "more than 32767 images", QStringLiteral("Many"), 32768,
                "Cannot write lib.icl: the icons hold 32768 images, and an icon library can hold at most "
                "32767." },
        };
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lib.icl"));
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            TIconLibrary library;
            std::vector<std::unique_ptr<TIconImage>> list;
            for (int i = 0; i < c.images; ++i)
                list.push_back(rawImage(1, 'x'));
            library.Icons.AddIcon(c.name, iconOf(std::move(list)));
            QString expected = QString::fromUtf8(c.message);
            // Only the name messages have a place for the icon's name; QString::arg warns when
            // there is no placeholder to fill.
            if (expected.contains(QStringLiteral("%1")))
                expected = expected.arg(c.name);
            test::expectError<EICLReadError>(
                [&] { library.SaveToFile(path); }, expected.replace(QStringLiteral("lib.icl"), path));
            // A refused save must not leave even an empty file behind.
            EXPECT_FALSE(QFile::exists(path));
        }
        // 255 bytes is the most a name may have.
        TIconLibrary library;
        library.Icons.AddIcon(QString(255, QLatin1Char('n')), iconOf(images(rawImage(1, 'x'))));
        EXPECT_NO_THROW(library.SaveToFile(path));
    }

    // A library of the given number of resources, icons and images taking half each.
    TIconLibrary libraryOfResources(int resources)
    {
        TIconLibrary library;
        // Rounds up, so an odd total gives one icon without an image: 5455 resources are 2728
        // icons and 2727 images.
        const int icons = (resources + 1) / 2;
        for (int i = 0; i < icons; ++i) {
            std::vector<std::unique_ptr<TIconImage>> list;
            if (i < resources - icons)
                list.push_back(rawImage(8, char('a' + i % 26)));
            library.Icons.AddIcon(QStringLiteral("I%1").arg(i), iconOf(std::move(list)));
        }
        return library;
    }

    TEST(IclWriterTest, TheNamesTableOffsetHoldsItsTrueValueOrTheSaveIsRefused)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("lib.icl"));
        // The most that fits: the names table begins 65532 bytes after the NE header.
        const TIconLibrary largest = libraryOfResources(T16BitWriter::MaxResources);
        largest.SaveToFile(path);
        const QByteArray file = readFile(path);
        // 64 bytes of NE header, 20 for the shift word, two block heads and the end mark, then 12
        // for each resource: 84 + 12 x 5454 = 65532. One more resource gives 65544, past 16 bits.
        EXPECT_EQ(le16(file, 166), 64 + 20 + 12 * T16BitWriter::MaxResources);
        EXPECT_EQ(file.mid(128 + le16(file, 166), 4), QByteArray("\x03ICL"));
        T16BitReader reader(path);
        ASSERT_TRUE(reader.Load()) << reader.ErrorMessage().toStdString();
        QStringList names;
        for (const NamedIcon& named : reader.Icons)
            names << named.name;
        EXPECT_EQ(names, iconNames(largest.Icons));
        // A second opinion from an independent tool, taken only where it is installed. The space
        // after 14 keeps longer type numbers from matching.
        if (!QStandardPaths::findExecutable(QStringLiteral("wrestool")).isEmpty()) {
            const QString listed = QString::fromUtf8(runTool(QStringLiteral("wrestool"), { "-l", path }));
            EXPECT_EQ(listed.count(QStringLiteral("--type=14 ")), largest.Icons.Count());
        }

        // One more, and the sizes at which the offset would wrap round to 0.
        for (const int resources : { T16BitWriter::MaxResources + 1, 16377, 32761, 49145, 65529 }) {
            SCOPED_TRACE(resources);
            // The first pass removes the largest library saved above; later passes find no file,
            // where remove() returns false.
            ASSERT_TRUE(QFile::remove(path) || !QFile::exists(path));
            // 84 + 12 x 16377 = 196608 = 3 x 65536, which a 16-bit field would store as 0; the
            // later sizes reach 6, 9 and 12 times 65536.
            const TIconLibrary library = libraryOfResources(resources);
            test::expectError<EICLReadError>([&] { library.SaveToFile(path); },
                QStringLiteral("Cannot write %1: its %2 icons and %3 images are more than an icon library can "
                               "address; it holds at most 5454 icons and images together.")
                    .arg(path)
                    .arg(library.Icons.Count())
                    .arg(resources - library.Icons.Count()));
            EXPECT_FALSE(QFile::exists(path));
        }
    }

    TEST(IclWriterTest, FailedSaveLeavesTheOldFileWhole)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("keep.icl"));
        {
            // The inner scope closes the file, so its bytes are on disk before the save is tried.
            QFile old(path);
            ASSERT_TRUE(old.open(QIODevice::WriteOnly));
            old.write("old bytes");
        }
        TIconLibrary library;
        library.Icons.AddIcon(QStringLiteral("Snow \u2603"), iconOf(images(rawImage(4, 'x'))));
        EXPECT_THROW(library.SaveToFile(path), EICLReadError);
        EXPECT_EQ(readFile(path), QByteArray("old bytes"));

        TIconLibrary good;
        good.Icons.AddIcon(QStringLiteral("A"), iconOf(images(picture32x32x4())));
        EXPECT_THROW(good.SaveToFile(dir.filePath(QStringLiteral("no-such-folder/x.icl"))), EFCreateError);
        // The same path accepts a valid library, and the size of 1009 shows that the old content
        // was replaced rather than added to.
        good.SaveToFile(path);
        EXPECT_EQ(readFile(path).size(), 1009);
    }

} // namespace
} // namespace emblo
