// The process's budget of decoded pictures: what stays, what goes first, and that a
// picture handed out stays whole when its place is emptied.
#include "platform/KeptHandle.h"
#include "IconBytes.h"
#include "TestSupport.h"

#include <array>
#include <gtest/gtest.h>
#include <thread>
#include <vector>

namespace emblo::test {
namespace {

    // Uses EXPECT because ASSERT does not compile in a function that returns a value. Each call
    // decodes afresh, and the result does not count as held until a place keeps it.
    IconHandle pictureOf(int side, QRgb color = qRgb(10, 20, 30))
    {
        const IconHandle picture = IconHandle::decode(solidDib(side, side, color));
        EXPECT_FALSE(picture.isNull());
        return picture;
    }

    TEST(KeptHandle, ADecodedPictureTakesWhatItsSizeClaims)
    {
        // A side of 33 is the first past a 32-bit boundary, so a mask row padded to 32 bits grows
        // from 4 to 8 bytes there.
        for (int side : { 1, 16, 33, 256 }) {
            const IconHandle picture = pictureOf(side);
            EXPECT_EQ(picture.byteCount(), IconHandle::bytesFor(QSize(side, side))) << side;
        }
        // A default QSize is -1 by -1, whose plain product would be 1, yet the claim must be 0.
        EXPECT_EQ(IconHandle::bytesFor(QSize()), 0);
    }

    TEST(KeptHandle, PastTheBudgetThePicturesUsedLeastRecentlyGoFirst)
    {
        const IconHandle picture = pictureOf(16);
        // The budget fits three copies. One picture kept in several places is charged once per
        // place, so the fourth keep has to push one out.
        const ScopedDecodeBudget budget(3 * picture.byteCount());
        KeptHandle first, second, third, fourth;
        first.keep(picture);
        second.keep(picture);
        third.keep(picture);
        EXPECT_TRUE(first.holds() && second.holds() && third.holds());
        EXPECT_FALSE(first.get().isNull()); // used: now the second is the oldest

        fourth.keep(picture);
        // Asking holds() is not a use. From oldest to newest the order is now third, first,
        // fourth, and these questions leave it so, which is why the third goes next.
        EXPECT_TRUE(first.holds());
        EXPECT_FALSE(second.holds());
        EXPECT_TRUE(third.holds());
        EXPECT_TRUE(fourth.holds());
        EXPECT_TRUE(second.get().isNull());
        EXPECT_LE(KeptHandle::heldBytes(), KeptHandle::budget());

        // Room for one more: the oldest goes, the newest stays.
        KeptHandle::makeRoom(picture.byteCount());
        EXPECT_FALSE(third.holds());
        EXPECT_TRUE(first.holds() && fourth.holds());
        // Two of three shares are taken after makeRoom, so one more picture fits exactly and two
        // do not.
        EXPECT_TRUE(KeptHandle::fitsAsItIs(picture.byteCount()));
        EXPECT_FALSE(KeptHandle::fitsAsItIs(2 * picture.byteCount()));
    }

    TEST(KeptHandle, EmptyingOrDestroyingAPlaceGivesItsBytesBack)
    {
        const IconHandle picture = pictureOf(16);
        // The count belongs to the whole process, so the test measures from where it started
        // instead of assuming 0.
        const int64_t before = KeptHandle::heldBytes();
        KeptHandle kept;
        {
            KeptHandle shortLived;
            shortLived.keep(picture);
            kept.keep(picture);
            EXPECT_EQ(KeptHandle::heldBytes(), before + 2 * picture.byteCount());
        }
        EXPECT_EQ(KeptHandle::heldBytes(), before + picture.byteCount());
        // Keeping over a held picture releases the old bytes first or in the same step: the count
        // shows the 8 x 8 picture alone, not both.
        kept.keep(pictureOf(8)); // in place of the one held
        EXPECT_EQ(KeptHandle::heldBytes(), before + pictureOf(8).byteCount());
        kept.keep(IconHandle()); // nothing to keep empties the place
        EXPECT_FALSE(kept.holds());
        EXPECT_EQ(KeptHandle::heldBytes(), before);
    }

    TEST(KeptHandle, APictureBeyondTheBudgetStaysAloneUntilTheBudgetIsLowered)
    {
        const IconHandle small = pictureOf(8);
        const IconHandle large = pictureOf(64);
        // The large picture has 64 times the pixels of a small one and cannot fit in four shares.
        // Keeping it empties both other places and still leaves the total over budget.
        const ScopedDecodeBudget budget(4 * small.byteCount());
        KeptHandle a, b, big;
        a.keep(small);
        b.keep(small);
        big.keep(large);
        EXPECT_TRUE(big.holds()) << "the picture kept last is never the one dropped for itself";
        EXPECT_FALSE(a.holds());
        EXPECT_FALSE(b.holds());

        // Lowering the budget acts at once, without waiting for another keep, and then even the
        // picture kept last may go.
        KeptHandle::setBudget(small.byteCount());
        EXPECT_FALSE(big.holds());
        EXPECT_LE(KeptHandle::heldBytes(), small.byteCount());
    }

    TEST(KeptHandle, APictureHandedOutStaysWholeWhenItsPlaceIsEmptied)
    {
        // There is room for one 4 x 4 picture, so the second keep must empty the first place while
        // handedOut still refers to that picture.
        const ScopedDecodeBudget budget(pictureOf(4).byteCount());
        KeptHandle place, other;
        place.keep(pictureOf(4, qRgb(200, 0, 0)));
        const IconHandle handedOut = place.get();
        other.keep(pictureOf(4)); // drops the first place's picture
        EXPECT_FALSE(place.holds());
        ASSERT_FALSE(handedOut.isNull());
        EXPECT_EQ(handedOut.colors().pixel(2, 2), qRgb(200, 0, 0));
    }

    TEST(KeptHandle, PlacesUsedOnSeveralThreadsKeepTheCountRight)
    {
        const IconHandle picture = pictureOf(8);
        // The 160 places of the four threads share room for ten pictures, so a keep on one thread
        // can empty a place that belongs to another.
        const ScopedDecodeBudget budget(10 * picture.byteCount());
        const int64_t before = KeptHandle::heldBytes();
        constexpr int kThreads = 4;
        constexpr int kPlaces = 40;
        std::vector<std::thread> threads;
        // The thread number is copied, since the loop goes on changing it. The picture is shared
        // by reference and outlives the threads because they are joined below.
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&picture, t] {
                std::array<KeptHandle, kPlaces> places;
                for (int round = 0; round < 200; ++round) {
                    // 7 and 40 have no common factor, so any 40 rounds in a row visit all 40
                    // places, and 200 rounds visit each five times. The thread number shifts the
                    // starting place.
                    KeptHandle& place = places[size_t((round * 7 + t) % kPlaces)];
                    if (round % 3 == 0)
                        place.drop();
                    else if (place.get().isNull())
                        place.keep(picture);
                }
            });
        // The count is read after all threads have ended, when their arrays are destroyed and have
        // given back what they held.
        for (std::thread& thread : threads)
            thread.join();
        EXPECT_EQ(KeptHandle::heldBytes(), before) << "every place went with its thread";
    }

} // namespace
} // namespace emblo::test
