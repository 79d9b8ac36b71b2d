// Pictures decoded for one command: only those used, each once, and no more in all than
// the command's budget allows.

#include "../platform/IconBytes.h"
#include "TestSupport.h"
#include "cli/DecodeBudget.h"
#include "cli/ImageOutput.h"
#include "icons/AdvancedIcon.h"
#include "platform/ByteSource.h"

#include <gtest/gtest.h>

namespace emblo::test {
namespace {

    const QString kName = QStringLiteral("/somewhere/pictures.ico");

    std::unique_ptr<TAdvancedIcon> iconOf(const std::vector<QByteArray>& pictures)
    {
        std::vector<IcoEntry> entries;
        for (const QByteArray& picture : pictures) {
            IcoEntry entry;
            entry.picture = picture;
            entries.push_back(entry);
        }
        auto icon = std::make_unique<TAdvancedIcon>();
        EXPECT_TRUE(icon->LoadFromIco(MemorySource(icoFile(entries)), kName));
        return icon;
    }

    QByteArray pngOf(int side)
    {
        QImage picture(side, side, QImage::Format_ARGB32);
        picture.fill(qRgba(0, 120, 0, 200));
        return pngBytes(picture);
    }

    // The bytes a picture of the side is allowed for: its decoded and its exported copy.
    int64_t claimOf(int side)
    {
        return 2 * 4 * int64_t(side) * side;
    }

    TEST(DecodeBudget, AThumbnailDecodesOnlyThePictureItShowsAndKeepsNoDecodedCopy)
    {
        // 16, 48 and 32 pixels: for 32 only the 32-pixel picture is wanted.
        const auto icon = iconOf({ solidDib(16, 16), solidDib(48, 48), solidDib(32, 32, qRgb(1, 2, 3)) });
        DecodeBudget budget;
        const int64_t before = budget.left();
        const QImage thumbnail = thumbnailOf(*icon, 32, budget, kName);
        ASSERT_EQ(thumbnail.size(), QSize(32, 32));
        EXPECT_EQ(thumbnail.pixel(5, 5), qRgb(1, 2, 3));
        EXPECT_EQ(before - budget.left(), claimOf(32));
        for (uint16_t i = 0; i < icon->Images().Count(); ++i)
            EXPECT_FALSE(icon->Images().Get(i)->HasHandle()) << i;
    }

    TEST(DecodeBudget, APictureThatDoesNotDecodeGivesWayToTheNextInLine)
    {
        // The 32-pixel picture's rows are cut off; the 48-pixel one is scaled down instead.
        const auto icon = iconOf({ solidDib(32, 32).left(200), solidDib(48, 48, qRgb(9, 8, 7)), solidDib(16, 16) });
        DecodeBudget budget;
        const QImage thumbnail = thumbnailOf(*icon, 32, budget, kName);
        ASSERT_EQ(thumbnail.size(), QSize(32, 32));
        EXPECT_EQ(thumbnail.pixel(16, 16), qRgb(9, 8, 7));
    }

    TEST(DecodeBudget, AClaimBeyondWhatIsLeftIsRefusedBeforeDecodingAndNamesTheFile)
    {
        const auto icon = iconOf({ pngOf(2048) });
        const TIconImage& picture = *icon->Images().Get(0);
        DecodeBudget budget;
        const int64_t fits = budget.left() / claimOf(2048);
        ASSERT_GE(fits, 1);
        for (int64_t i = 0; i < fits; ++i)
            EXPECT_EQ(budget.decode(picture, kName).size(), QSize(2048, 2048));
        const int64_t left = budget.left();
        try {
            budget.decode(picture, kName);
            FAIL() << "decoded beyond the budget";
        } catch (const EDecodeBudget& error) {
            EXPECT_TRUE(error.message().contains(kName)) << error.message().toStdString();
        }
        EXPECT_EQ(budget.left(), left);
        // A larger input widens the budget.
        budget.addInput(uint64_t(claimOf(2048)) / DecodeBudget::kBytesPerInputByte);
        EXPECT_EQ(budget.decode(picture, kName).size(), QSize(2048, 2048));
        EXPECT_FALSE(picture.HasHandle());
    }

} // namespace
} // namespace emblo::test
