#include "IconTestSupport.h"
#include "TestSupport.h"
#include "icons/AdvancedIcon.h"
#include "platform/ByteSource.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    using namespace test;

    QString writeTemp(const QTemporaryDir& dir, const QByteArray& bytes)
    {
        const QString path = dir.filePath(QStringLiteral("kept.ico"));
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
        return path;
    }

    // One entry of a laid-out .ico: which picture it names and where that picture lies.
    struct Placed {
        int picture;
        uint32_t offset;
    };

    // An .ico whose entries name the pictures at the offsets given, with fill around them.
    QByteArray layOut(const std::vector<QByteArray>& pictures, const std::vector<Placed>& entries)
    {
        QByteArray out;
        putU16(out, 0);
        putU16(out, 1);
        putU16(out, uint32_t(entries.size()));
        for (const Placed& entry : entries) {
            out.append(4, '\0'); // width, height, colours, reserved: the size rule fills them in
            putU16(out, 1);
            putU16(out, 24);
            putU32(out, uint32_t(pictures[size_t(entry.picture)].size()));
            putU32(out, entry.offset);
        }
        for (const Placed& entry : entries) {
            const QByteArray& picture = pictures[size_t(entry.picture)];
            if (out.size() < qsizetype(entry.offset + picture.size()))
                out.resize(qsizetype(entry.offset + picture.size()), char(0xEE));
            out.replace(qsizetype(entry.offset), picture.size(), picture);
        }
        return out;
    }

    std::vector<QByteArray> threePictures()
    {
        return { solidDib(1, 1, qRgb(1, 2, 3)), solidDib(2, 3, qRgb(4, 5, 6)),
            solidDib(5, 4, qRgb(7, 8, 9)) };
    }

    // However the pictures lie, an icon kept in its file gives each entry's own bytes and
    // sizes, and the .ico bytes a load into memory gives, which reads each picture alone.
    TEST(KeptPictures, GiveEachEntryItsOwnBytesHoweverThePicturesLie)
    {
        const std::vector<QByteArray> pictures = threePictures();
        const uint32_t first = 6 + 3 * 16;
        const auto after
            = [&](uint32_t at, int picture) { return at + uint32_t(pictures[size_t(picture)].size()); };
        struct Case {
            const char* what;
            std::vector<Placed> entries;
        };
        const std::vector<Case> cases = {
            { "adjacent", { { 0, first }, { 1, after(first, 0) }, { 2, after(after(first, 0), 1) } } },
            { "far apart", { { 0, first }, { 1, first + 9000 }, { 2, first + 30000 } } },
            { "a few bytes apart", { { 0, first + 3 }, { 1, after(first, 0) + 10 }, { 2, first + 600 } } },
            { "in another order", { { 2, first + 500 }, { 0, first }, { 1, first + 100 } } },
            { "one picture named by two entries", { { 1, first }, { 1, first }, { 0, after(first, 1) } } },
        };
        QTemporaryDir dir;
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            const QString path = writeTemp(dir, layOut(pictures, c.entries));
            TAdvancedIcon inMemory;
            ASSERT_TRUE(inMemory.LoadFromFile(path));
            TAdvancedIcon kept;
            ASSERT_TRUE(kept.LoadFromIcoInPlace(openSource(path), path));
            ASSERT_EQ(kept.Images().Count(), 3);
            const std::vector<QByteArray> bytes = kept.PictureBytes();
            ASSERT_EQ(bytes.size(), 3u);
            for (uint16_t i = 0; i < 3; ++i) {
                EXPECT_EQ(bytes[i], pictures[size_t(c.entries[i].picture)]) << i;
                EXPECT_EQ(kept.Images().Get(i)->Info(), inMemory.Images().Get(i)->Info()) << i;
            }
            EXPECT_EQ(kept.IcoBytes(), inMemory.IcoBytes());
        }
    }

    // Thousands of tiny adjacent pictures are read in a few reads, not one or more each:
    // loading reads their headers together, the .ico bytes their bodies together.
    TEST(KeptPictures, TinyAdjacentPicturesAreReadInAFewReads)
    {
        std::vector<IcoEntry> entries;
        for (int i = 0; i < 3000; ++i)
            entries.push_back({ solidDib(1, 1, qRgb(i & 0xFF, i >> 8, 7)), 1, 1, 0, 1, 24 });
        QTemporaryDir dir;
        const QString path = writeTemp(dir, icoFile(entries));
        const std::shared_ptr<FileSource> file = FileSource::open(path);
        ASSERT_TRUE(file);
        TAdvancedIcon icon;
        ASSERT_TRUE(icon.LoadFromIcoInPlace(file, path));
        const uint64_t readsToLoad = file->reads().count;
        EXPECT_LE(readsToLoad, 10u);
        const QByteArray ico = icon.IcoBytes();
        EXPECT_EQ(ico, icoFile(entries));
        EXPECT_LE(file->reads().count - readsToLoad, 10u);
    }

    // Serves the bytes up to `end` only, as a file cut short there after it was opened: its
    // size stays the one it had when opened, and reads beyond give nothing.
    class CutShortSource : public ByteSource {
    public:
        CutShortSource(QByteArray bytes, uint64_t end)
            : bytes_(std::move(bytes))
            , end_(end)
        {
        }
        uint64_t size() const override { return uint64_t(bytes_.size()); }
        QString name() const override { return QStringLiteral("cut.ico"); }
        std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override
        {
            if (!has(offset, count) || offset + count > end_)
                return std::nullopt;
            return bytes_.mid(qsizetype(offset), qsizetype(count));
        }

    private:
        QByteArray bytes_;
        uint64_t end_;
    };

    // A file cut short between the directory's read and the pictures' loads still: the
    // images keep their entries' sizes, and the .ico bytes say the file can no longer be read.
    TEST(KeptPictures, FileCutShortAfterItsDirectoryKeepsTheEntriesAndSaysSo)
    {
        const std::vector<QByteArray> pictures = threePictures();
        const uint32_t first = 6 + 3 * 16;
        const QByteArray whole = layOut(pictures, { { 0, first }, { 1, first + 200 }, { 2, first + 400 } });
        TAdvancedIcon icon;
        ASSERT_TRUE(icon.LoadFromIcoInPlace(
            std::make_shared<CutShortSource>(whole, first), QStringLiteral("cut.ico")));
        ASSERT_EQ(icon.Images().Count(), 3);
        for (uint16_t i = 0; i < 3; ++i) {
            EXPECT_EQ(icon.Images().Get(i)->Info().Width, 0) << i; // the entry's, not the picture's
            EXPECT_TRUE(icon.Images().Get(i)->Head().isEmpty()) << i;
        }
        expectError<EReadError>([&] { icon.IcoBytes(); },
            QStringLiteral(
                "A picture can no longer be read from cut.ico: the file was cut short or changed since it "
                "was opened."));
    }

    // Batched reads report a file cut short as reading each picture alone did: at load, a
    // picture beyond the end stops the load after the pictures before it; after the load,
    // the .ico bytes name the file that can no longer be read.
    TEST(KeptPictures, FileCutShortIsReportedAsBefore)
    {
        const std::vector<QByteArray> pictures = threePictures();
        const uint32_t first = 6 + 3 * 16;
        const QByteArray whole = layOut(pictures,
            { { 0, first }, { 1, first + uint32_t(pictures[0].size()) },
                { 2, first + uint32_t(pictures[0].size() + pictures[1].size()) } });
        QTemporaryDir dir;
        {
            const QString path = writeTemp(dir, whole.left(whole.size() - 1));
            TAdvancedIcon icon;
            expectError<EReadError>([&] { icon.LoadFromIcoInPlace(openSource(path), path); },
                QStringLiteral("Stream read error"));
            ASSERT_EQ(icon.Images().Count(), 2);
            EXPECT_EQ(icon.Images().Get(1)->Info().Width, 2);
            EXPECT_EQ(icon.Images().Get(1)->Data(), pictures[1]);
        }
        const QString path = writeTemp(dir, whole);
        TAdvancedIcon icon;
        ASSERT_TRUE(icon.LoadFromIcoInPlace(openSource(path), path));
        ASSERT_TRUE(QFile(path).resize(whole.size() - 1));
        const QString message
            = QStringLiteral("A picture can no longer be read from %1: the file was cut short or "
                             "changed since it was opened.")
                  .arg(path);
        expectError<EReadError>([&] { icon.IcoBytes(); }, message);
        expectError<EReadError>([&] { icon.PictureBytes(); }, message);
    }

} // namespace
} // namespace emblo
