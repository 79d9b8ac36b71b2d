#include "LibraryTestSupport.h"
#include "TestSupport.h"
#include "library/OpenModule.h"
#include "platform/ByteSource.h"
#include "platform/PictureHeader.h"

#include <QTemporaryDir>
#include <algorithm>
#include <gtest/gtest.h>

namespace emblo {
namespace {

    // Passes reads on to a file and notes each range the readers ask for.
    class CountingSource : public ByteSource {
    public:
        explicit CountingSource(std::shared_ptr<const FileSource> file)
            : file_(std::move(file))
        {
        }
        uint64_t size() const override { return file_->size(); }
        QString name() const override { return file_->name(); }
        std::optional<QByteArray> read(uint64_t offset, uint64_t count) const override
        {
            ranges_.push_back({ offset, offset + count });
            return file_->read(offset, count);
        }

        // The bytes looked at, each counted once however often it was asked for.
        uint64_t distinctBytes() const
        {
            auto ranges = ranges_;
            std::sort(ranges.begin(), ranges.end());
            uint64_t total = 0, reached = 0;
            for (const auto& [from, to] : ranges) {
                const uint64_t start = std::max(from, reached);
                if (to > start)
                    total += to - start;
                reached = std::max(reached, to);
            }
            return total;
        }

    private:
        std::shared_ptr<const FileSource> file_;
        mutable std::vector<std::pair<uint64_t, uint64_t>> ranges_;
    };

    struct Listing {
        uint64_t bytesRead = 0; // from the file
        uint64_t bytesParsed = 0; // distinct bytes the readers looked at
        uint64_t allowed = 0; // all but the pictures, and their headers
    };

    // What listing a file costs: its icons are read, and the header of every picture,
    // as emblo-lib list and the library window do.
    Listing list(const QString& path, bool module)
    {
        const std::shared_ptr<FileSource> file = FileSource::open(path);
        EXPECT_TRUE(file) << path.toStdString();
        if (!file)
            return {};
        const auto counting = std::make_shared<CountingSource>(file);
        NamedIconList icons;
        if (module) {
            OpenedModule opened = openModule(path, counting);
            TICLReader* reader = opened.pe ? static_cast<TICLReader*>(opened.pe.get()) : opened.ne.get();
            EXPECT_TRUE(reader && reader->Load()) << path.toStdString();
            if (reader)
                icons = std::move(reader->Icons);
        } else {
            auto icon = std::make_unique<TAdvancedIcon>();
            EXPECT_TRUE(icon->LoadFromIcoInPlace(counting, path));
            icons.push_back({ QStringLiteral("icon"), std::move(icon) });
        }
        Listing listing;
        listing.allowed = file->size();
        for (const auto& named : icons) {
            const TIconImageList& images = named.icon->Images();
            for (uint16_t i = 0; i < images.Count(); ++i) {
                EXPECT_FALSE(images.Get(i)->Head().isEmpty());
                const uint64_t size = images.Get(i)->Info().BytesInRes;
                listing.allowed -= size - std::min<uint64_t>(size, kPictureHeaderBytes);
            }
        }
        listing.bytesRead = file->reads().bytes;
        listing.bytesParsed = counting->distinctBytes();
        return listing;
    }

    // A library of many icons with large pictures, as a real .icl of thousands is.
    QString writeLargeLibrary(const QTemporaryDir& dir)
    {
        TIconLibrary library;
        for (int i = 0; i < 300; ++i) {
            std::vector<std::unique_ptr<TIconImage>> images;
            images.push_back(test::picture32x32x4());
            images.push_back(test::rawImage(4000, char(i)));
            library.Icons.AddIcon(QStringLiteral("icon %1").arg(i), test::iconOf(std::move(images)));
        }
        const QString path = dir.filePath(QStringLiteral("large.icl"));
        library.SaveToFile(path);
        return path;
    }

    QString writeLargeIco(const QTemporaryDir& dir)
    {
        auto icon = std::make_unique<TAdvancedIcon>();
        for (int i = 0; i < 20; ++i)
            icon->Images().Add(i % 2 ? test::picture32x32x4() : test::rawImage(50000, char(i)));
        const QString path = dir.filePath(QStringLiteral("large.ico"));
        icon->SaveToFile(path);
        return path;
    }

    // Listing reads each structure once and no picture beyond its header: what is read
    // from the file is at most twice what the readers parse, and what they parse leaves
    // out every picture's body.
    TEST(ReadWhatIsParsed, ListingReadsAtMostTwiceWhatItParsesAndNoPictureBody)
    {
        QTemporaryDir dir;
        struct Case {
            QString path;
            bool module;
        };
        const std::vector<Case> cases = {
            { test::fixturePath(QStringLiteral("pe/groups32.dll")), true },
            { test::fixturePath(QStringLiteral("pe/groups64.dll")), true },
            { test::fixturePath(QStringLiteral("modules/far_stub.dll")), true },
            { test::fixturePath(QStringLiteral("modules/odd_sizes.dll")), true },
            { test::fixturePath(QStringLiteral("modules/two_languages.dll")), true },
            { test::fixturePath(QStringLiteral("modules/shared_language.dll")), true },
            { writeLargeLibrary(dir), true },
            { writeLargeIco(dir), false },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.path.toStdString());
            const Listing listing = list(c.path, c.module);
            EXPECT_GT(listing.bytesParsed, 0u);
            EXPECT_LE(listing.bytesRead, 2 * listing.bytesParsed);
            EXPECT_LE(listing.bytesParsed, listing.allowed);
        }
    }

} // namespace
} // namespace emblo
