// The hashes of a file's pictures kept in their file: read where they lie together in a
// few reads, each picture that can no longer be read reported on its own.

#include "cli/PictureHashes.h"
#include "../platform/IconBytes.h"
#include "TestSupport.h"
#include "cli/DHash.h"
#include "icons/IconImage.h"
#include "platform/ByteSource.h"
#include "platform/IconHandle.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

namespace emblo::test {
namespace {

    const QString kName = QStringLiteral("/somewhere/pictures.icl");

    // Bytes that read like a file cut short at `end` since it was opened, counting reads.
    class CutSource : public ByteSource {
    public:
        CutSource(QByteArray bytes, uint64_t end)
            : bytes_(std::move(bytes))
            , end_(end)
        {
        }
        uint64_t size() const override { return uint64_t(bytes_.size()); }
        QString name() const override { return kName; }
        std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override
        {
            ++reads;
            if (!has(offset, count) || offset + count > end_)
                return std::nullopt;
            return bytes_.mid(qsizetype(offset), qsizetype(count));
        }
        mutable int reads = 0;

    private:
        QByteArray bytes_;
        uint64_t end_;
    };

    // Pictures of different sizes and colours, one repeated, laid side by side; each test
    // has its own shade, so that no test takes hashes another made known.
    std::vector<QByteArray> somePictures(int shade)
    {
        // Brightness rising to the right with a positive step, falling with a negative one.
        const auto shaded = [&](int width, int height, int step) {
            DibPicture dib;
            dib.width = width;
            dib.height = height;
            for (int y = 0; y < height; ++y)
                for (int x = 0; x < width; ++x)
                    dib.pixels.push_back(qRgb((256 + x * step) % 256, shade, y));
            return dibBytes(dib);
        };
        QImage png(48, 48, QImage::Format_ARGB32);
        for (int y = 0; y < 48; ++y)
            for (int x = 0; x < 48; ++x)
                png.setPixel(x, y, qRgba(x * 5, y * 5, shade, 255 - x));
        return { shaded(16, 16, 15), shaded(32, 32, -7), shaded(16, 16, 15), pngBytes(png),
            shaded(24, 8, 9) };
    }

    struct Kept {
        std::shared_ptr<CutSource> source;
        std::vector<std::unique_ptr<TIconImage>> images;
        std::vector<const TIconImage*> pictures() const
        {
            std::vector<const TIconImage*> all;
            for (const auto& image : images)
                all.push_back(image.get());
            return all;
        }
    };

    TIconImageInfo infoOf(const QByteArray& picture)
    {
        TIconImageInfo info;
        info.BitCount = 24;
        info.Planes = 1;
        info.BytesInRes = uint32_t(picture.size());
        return info;
    }

    // The pictures kept in one source, as a module keeps them; cut short at `end`.
    Kept keptIn(const std::vector<QByteArray>& pictures, uint64_t end = UINT64_MAX)
    {
        QByteArray bytes;
        std::vector<ByteRange> places;
        for (const QByteArray& picture : pictures) {
            places.push_back({ nullptr, uint64_t(bytes.size()), uint64_t(picture.size()) });
            bytes += picture;
        }
        Kept kept { std::make_shared<CutSource>(bytes, end), {} };
        for (size_t i = 0; i < pictures.size(); ++i) {
            places[i].source = kept.source;
            kept.images.push_back(std::make_unique<TIconImage>(infoOf(pictures[i]), places[i]));
            kept.images.back()->Head(); // as the listing before the hashes reads them
        }
        kept.source->reads = 0;
        return kept;
    }

    // What the hashes of each picture are, computed here from its bytes.
    struct Expected {
        QString sha256;
        uint64_t dhash = 0;
    };

    std::vector<Expected> expectedOf(const std::vector<QByteArray>& pictures)
    {
        std::vector<Expected> expected;
        for (const QByteArray& picture : pictures)
            expected.push_back(
                { QString::fromLatin1(QCryptographicHash::hash(picture, QCryptographicHash::Sha256).toHex()),
                    dhash(IconHandle::decode(picture).colors()) });
        return expected;
    }

    TEST(PictureHashes, PicturesLyingTogetherAreReadInOneReadAndHashedAsInMemory)
    {
        const std::vector<QByteArray> pictures = somePictures(40);
        const Kept kept = keptIn(pictures);
        QStringList problems;
        const std::vector<PictureHashes> hashes = hashPictures(kept.pictures(), kName, 1 << 20, problems);
        EXPECT_TRUE(problems.isEmpty());
        EXPECT_EQ(kept.source->reads, 1);
        const std::vector<Expected> expected = expectedOf(pictures);
        ASSERT_EQ(hashes.size(), expected.size());
        for (size_t i = 0; i < hashes.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(hashes[i].sha256, expected[i].sha256);
            EXPECT_TRUE(hashes[i].decoded);
            EXPECT_EQ(hashes[i].dhash, std::optional<uint64_t>(expected[i].dhash));
        }
        EXPECT_NE(hashes[0].dhash, hashes[1].dhash);
        EXPECT_EQ(hashes[0].sha256, hashes[2].sha256);
    }

    TEST(PictureHashes, EachPictureThatCanNoLongerBeReadIsReportedAndTheOthersHashed)
    {
        const std::vector<QByteArray> pictures = somePictures(90);
        // Cut in the middle of the fourth picture: the fourth and fifth are gone.
        const uint64_t end = uint64_t(pictures[0].size() + pictures[1].size() + pictures[2].size() + 10);
        const Kept kept = keptIn(pictures, end);
        QStringList problems;
        const std::vector<PictureHashes> hashes = hashPictures(kept.pictures(), kName, 1 << 20, problems);
        ASSERT_EQ(problems.size(), 2);
        for (const QString& problem : problems)
            EXPECT_TRUE(problem.contains(kName)) << problem.toStdString();
        const std::vector<Expected> expected = expectedOf(pictures);
        for (size_t i = 0; i < 3; ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(hashes[i].sha256, expected[i].sha256);
            EXPECT_EQ(hashes[i].dhash, std::optional<uint64_t>(expected[i].dhash));
        }
        for (size_t i = 3; i < 5; ++i) {
            SCOPED_TRACE(i);
            EXPECT_TRUE(hashes[i].sha256.isEmpty());
            EXPECT_FALSE(hashes[i].decoded);
        }
    }

} // namespace
} // namespace emblo::test
