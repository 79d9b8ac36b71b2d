/*
 * Checks how TAdvancedIcon fills, keeps and writes its list of images. Icon files are built as
 * bytes, written to a temporary folder and loaded back, while resource loads run against a fake
 * module. The two loads treat the list differently: a file load empties it first, even when it
 * then fails, and a resource load adds to what is there. In both, images read before an error stay
 * in the list. The save tests go the other way and check the directory, the offsets and the target
 * file.
 */
#include "icons/AdvancedIcon.h"
#include "IconTestSupport.h"
#include "TestSupport.h"
#include "platform/ByteReader.h"
#include "platform/Streams.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    // The file is closed when f goes out of scope, so the bytes are on disk before the caller
    // opens the path. Writing the same name twice in one folder replaces the earlier content,
    // which the tests that loop over cases rely on. The open check is an EXPECT because an ASSERT
    // cannot be used in a function that returns a value.
    QString writeTemp(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }

    // A file that cannot be opened reads as empty, the same as a file with no bytes.
    QByteArray fileBytes(const QString& path)
    {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Three pictures whose entries lie about their sizes.
    std::vector<IcoEntry> threeSizes()
    {
        // The directory fields say 99, 0 and 1 while the pictures are 16, 32 and 48 pixels a side,
        // so a reader that trusted the directory would be caught. The red value equals the side,
        // which keeps the colours distinct too.
        return { IcoEntry { solidDib(16, 16, qRgb(16, 0, 0)), 99, 99, 0, 1, 24 },
            IcoEntry { solidDib(32, 32, qRgb(32, 0, 0)), 0, 0, 0, 1, 24 },
            IcoEntry { solidDib(48, 48, qRgb(48, 0, 0)), 1, 1, 0, 1, 24 } };
    }

    TEST(AdvancedIcon, LoadsImagesInDirectoryOrderWithDerivedSizes)
    {
        QTemporaryDir dir;
        TAdvancedIcon icon;
        icon.Images().Add(imageWith(8, 8)); // replaced by the load
        ASSERT_TRUE(icon.LoadFromFile(writeTemp(dir, "three.ico", icoFile(threeSizes()))));
        ASSERT_EQ(icon.Images().Count(), 3);
        const auto entries = threeSizes();
        // The expected sides are 16, 32 and 48, taken from the picture data, not the 99, 0 and 1
        // of the directory.
        for (uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(icon.Images().Get(i)->Info().Width, 16 * (i + 1));
            EXPECT_EQ(icon.Images().Get(i)->Info().Height, 16 * (i + 1));
            EXPECT_EQ(icon.Images().Get(i)->Data(), entries[i].picture);
        }
    }

    TEST(AdvancedIcon, HeaderDecidesWhetherAFileIsAnIcon)
    {
        QTemporaryDir dir;
        struct Case {
            const char* what;
            uint16_t reserved, type;
            bool loads;
        };
        // Only reserved 0 with type 1 loads, even with no pictures to read. The image added
        // beforehand is gone in every case, so a refused file leaves the icon empty, not as it
        // was.
        for (const Case& c : { Case { "empty icon (0, 1, 0)", 0, 1, true }, Case { "cursor", 0, 2, false },
                 Case { "reserved set", 1, 1, false } }) {
            SCOPED_TRACE(c.what);
            TAdvancedIcon icon;
            icon.Images().Add(imageWith(8, 8));
            EXPECT_EQ(icon.LoadFromFile(writeTemp(dir, "h.ico", icoFile({}, c.reserved, c.type))), c.loads);
            EXPECT_EQ(icon.Images().Count(), 0);
        }
    }

    TEST(AdvancedIcon, MissingFileGivesTheOpenMessageAndNoImages)
    {
        QTemporaryDir dir;
        const QString path = dir.filePath("none.ico");
        TAdvancedIcon icon;
        icon.Images().Add(imageWith(8, 8));
        // The list is emptied even though the file never opens, so a caller cannot count on the
        // old images after a failed load.
        test::expectError<EFOpenError>([&] { icon.LoadFromFile(path); }, "Cannot open file " + path);
        EXPECT_EQ(icon.Images().Count(), 0);
    }

    TEST(AdvancedIcon, CutShortFileKeepsTheImagesReadBeforeTheError)
    {
        QTemporaryDir dir;
        const QByteArray whole = icoFile(threeSizes());
        struct Case {
            const char* what;
            QByteArray bytes;
            uint16_t kept;
        };
        QByteArray oversized = whole;
        // The second entry starts at 6 + 16 = 22 and its size field at 22 + 8 = 30. The field is
        // little-endian, so byte 30 is the lowest and byte 33 the highest, which makes the claim
        // nearly 4 GiB.
        oversized[6 + 16 + 8] = char(0xFF); // second entry's BytesInRes becomes 0xFFxxxxxx
        oversized[6 + 16 + 11] = char(0xFF);
        // Losing one byte spoils only the third picture, so two stay. Cutting at 27 bytes leaves
        // the first entry whole, yet nothing is kept, because the whole directory is read before
        // any picture. The huge claim sits in the second entry, so only the first picture gets in.
        for (const Case& c : { Case { "last picture cut short", whole.left(whole.size() - 1), 2 },
                 Case { "directory cut short", whole.left(6 + 16 + 5), 0 },
                 Case { "4 GiB claim", oversized, 1 } }) {
            SCOPED_TRACE(c.what);
            TAdvancedIcon icon;
            test::expectError<EReadError>([&] { icon.LoadFromFile(writeTemp(dir, "cut.ico", c.bytes)); },
                QStringLiteral("Stream read error"));
            EXPECT_EQ(icon.Images().Count(), c.kept);
        }
    }

    TEST(AdvancedIcon, SavePacksPicturesAfterTheDirectory)
    {
        TAdvancedIcon icon;
        for (const IcoEntry& e : threeSizes())
            icon.Images().Add(std::make_unique<TIconImage>(
                TIconImageInfo { e.width, e.height, 7, 0, 0, 0, uint32_t(e.picture.size()) }, e.picture));

        TMemoryStream stream;
        // The prefix is 6 bytes long, and mid(6) below takes it off again. Offsets counted from
        // the start of the stream would all come out 6 too high.
        stream.WriteBytes("prefix"); // offsets count from where the icon starts
        icon.SaveToStream(stream);
        const QByteArray bytes = stream.Bytes().mid(6);
        ByteReader in(bytes);
        EXPECT_EQ(TIconHeader::Read(in), (TIconHeader { 0, 1, 3 }));
        // The first picture follows the 6-byte header and three 16-byte entries: 6 + 3 * 16 = 54.
        uint32_t expectedOffset = 54;
        for (uint16_t i = 0; i < 3; ++i) {
            const TIconDirEntry entry = TIconDirEntry::Read(in);
            EXPECT_EQ(entry.Info, icon.Images().Get(i)->Info()); // the stored Info, repeated
            EXPECT_EQ(entry.ImageOffset, expectedOffset);
            EXPECT_EQ(bytes.mid(entry.ImageOffset, entry.Info.BytesInRes), icon.Images().Get(i)->Data());
            expectedOffset += entry.Info.BytesInRes;
        }
        // The last picture ends exactly at the end of the data, so there is no padding between
        // pictures and nothing after them.
        EXPECT_EQ(uint32_t(bytes.size()), expectedOffset);
    }

    TEST(AdvancedIcon, LoadSaveLoadGivesTheSameImages)
    {
        QTemporaryDir dir;
        // Pictures out of order and with a gap, as other writers may leave them.
        auto entries = threeSizes();
        const int gap = 10;
        // The pictures start at 6 + 48 + 10 = 64. Walking the entries backwards puts the 48-pixel
        // picture there, then the 32 and the 16, while the directory keeps its own order.
        uint32_t offset = 6 + 16 * 3 + gap;
        for (auto e = entries.rbegin(); e != entries.rend(); ++e) {
            e->offset = offset;
            offset += uint32_t(e->picture.size());
        }
        // Only the header and directory of the built file are kept. The pictures are appended
        // again in the same backward order used for the offsets; the two loops must agree or the
        // entries point at the wrong bytes.
        QByteArray bytes = icoFile(entries).left(6 + 16 * 3) + QByteArray(gap, '\0');
        for (auto e = entries.rbegin(); e != entries.rend(); ++e)
            bytes += e->picture;
        TAdvancedIcon first;
        ASSERT_TRUE(first.LoadFromFile(writeTemp(dir, "a.ico", bytes)));
        const QString saved = dir.filePath("b.ico");
        first.SaveToFile(saved);
        TAdvancedIcon second;
        ASSERT_TRUE(second.LoadFromFile(saved));
        ASSERT_EQ(second.Images().Count(), first.Images().Count());
        for (uint16_t i = 0; i < first.Images().Count(); ++i) {
            EXPECT_EQ(second.Images().Get(i)->Info(), first.Images().Get(i)->Info());
            EXPECT_EQ(second.Images().Get(i)->Data(), first.Images().Get(i)->Data());
        }
        // Saving what was loaded from our own file gives the same file.
        const QString again = dir.filePath("c.ico");
        second.SaveToFile(again);
        EXPECT_EQ(fileBytes(again), fileBytes(saved));
    }

    // Saving an empty icon does not touch the disk: no new file appears, and an existing one is
    // not cut to nothing.
    TEST(AdvancedIcon, SavingNoImagesWritesNoFile)
    {
        QTemporaryDir dir;
        TAdvancedIcon empty;
        const QString fresh = dir.filePath("fresh.ico");
        empty.SaveToFile(fresh);
        EXPECT_FALSE(QFile::exists(fresh));
        const QString existing = writeTemp(dir, "old.ico", "old content");
        empty.SaveToFile(existing);
        EXPECT_EQ(fileBytes(existing), QByteArray("old content"));
    }

    TEST(AdvancedIcon, SaveToAnUncreatableFileGivesTheCreateMessage)
    {
        QTemporaryDir dir;
        TAdvancedIcon icon;
        // One image is needed here, since saving an empty icon would return without trying to
        // create the file.
        icon.Images().Add(
            std::make_unique<TIconImage>(TIconImageInfo { 1, 1, 0, 0, 1, 24, 48 }, solidDib(1, 1)));
        const QString path = dir.filePath("missing-folder/x.ico");
        test::expectError<EFCreateError>(
            [&] { icon.SaveToFile(path); }, "Cannot create file " + path + ": there is no such folder.");
    }

    // Group entries name their pictures by resource number, 1 and 2, where a file's directory
    // would hold offsets. Those numbers must match the RT_ICON resources added above the group.
    FakeModule moduleWithGroup(const ResourceName& name)
    {
        FakeModule module;
        const QByteArray small = solidDib(16, 16), large = solidDib(32, 32);
        module.add(RT_ICON, quint16(1), small);
        module.add(RT_ICON, quint16(2), large);
        module.add(RT_GROUP_ICON, name,
            groupBytes({ { { 16, 16, 0, 0, 1, 24, uint32_t(small.size()) }, 1 },
                { { 32, 32, 0, 0, 1, 24, uint32_t(large.size()) }, 2 } }));
        return module;
    }

    // Two images are in the list before the load and two come from the group, so the count is 4
    // and the old ones keep places 0 and 1. The group is found by text name and by number alike.
    TEST(AdvancedIcon, LoadFromResourceAppendsTheGroupsImages)
    {
        for (const ResourceName& name :
            { ResourceName(QStringLiteral("MAINICON")), ResourceName(quint16(100)) }) {
            SCOPED_TRACE(resourceNameText(name).toStdString());
            const FakeModule module = moduleWithGroup(name);
            TAdvancedIcon icon;
            icon.Images().Add(imageWith(48, 4));
            icon.Images().Add(imageWith(64, 8));
            ASSERT_TRUE(icon.LoadFromResource(module, name));
            ASSERT_EQ(icon.Images().Count(), 4);
            EXPECT_EQ(icon.Images().Get(0)->Info().Width, 48);
            EXPECT_EQ(icon.Images().Get(1)->Info().Width, 64);
            EXPECT_EQ(icon.Images().Get(2)->Info().Width, 16);
            EXPECT_EQ(icon.Images().Get(3)->Info().Width, 32);
        }
    }

    // One icon is used throughout, so the counts carry over from step to step. The unknown name
    // adds nothing, the second group adds its first image before number 9 fails, and the last
    // group leaves that one image in place.
    TEST(AdvancedIcon, LoadFromResourceFailures)
    {
        TAdvancedIcon icon;
        FakeModule module = moduleWithGroup(QStringLiteral("MAINICON"));
        test::expectError<EResNotFound>([&] { icon.LoadFromResource(module, QStringLiteral("OTHER")); },
            QStringLiteral("Resource OTHER not found"));

        // A group naming an icon the module lacks: the images before it stay.
        module.add(RT_GROUP_ICON, quint16(5),
            groupBytes({ { { 16, 16, 0, 0, 1, 24, 0 }, 1 }, { { 1, 1, 0, 0, 1, 24, 0 }, 9 } }));
        EXPECT_THROW(icon.LoadFromResource(module, quint16(5)), EResNotFound);
        EXPECT_EQ(icon.Images().Count(), 1);

        // A group that is not an icon group: false, nothing added.
        module.add(RT_GROUP_ICON, quint16(6), groupBytes({ { {}, 1 } }, 2));
        EXPECT_FALSE(icon.LoadFromResource(module, quint16(6)));
        EXPECT_EQ(icon.Images().Count(), 1);
    }

    TEST(AdvancedIcon, AssignMakesPlainCopiesWithTheirOwnHandles)
    {
        QTemporaryDir dir;
        TAdvancedIcon source;
        ASSERT_TRUE(source.LoadFromFile(writeTemp(dir, "three.ico", icoFile(threeSizes()))));
        TAdvancedIcon copy;
        copy.Images().Add(imageWith(8, 8));
        copy.Assign(source);
        ASSERT_EQ(copy.Images().Count(), 3);
        // The capacity matches the three images exactly, and the 8 by 8 image held before has been
        // replaced.
        EXPECT_EQ(copy.Images().Capacity(), 3);
        for (uint16_t i = 0; i < 3; ++i) {
            const TIconImage* image = copy.Images().Get(i);
            EXPECT_EQ(typeid(*image), typeid(TIconImage));
            // Each copy is a separate object with equal Info, and after the copy both it and its
            // source have a handle.
            EXPECT_NE(image, source.Images().Get(i));
            EXPECT_EQ(image->Info(), source.Images().Get(i)->Info());
            EXPECT_TRUE(image->HasHandle());
            EXPECT_TRUE(source.Images().Get(i)->HasHandle());
        }
    }

} // namespace
} // namespace emblo
