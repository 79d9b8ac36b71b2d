/*
 * Checks the order, the bounds and the capacity of the icon's image list. Images without picture
 * bytes are enough, since the sorts are judged by stored width and bit count alone. Where those
 * keys tie, the tests compare image addresses taken before and after the sort, which pins down the
 * exact order that the quicksort gives to equal images. The remaining tests hold the list to its
 * 16-bit count and to indexes outside it.
 */
#include "IconTestSupport.h"
#include "icons/AdvancedIcon.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>
#include <stdexcept>

namespace emblo {
namespace {

    using test::imageWith;

    using Key = std::pair<int, int>; // (stored width, stored bit count)

    void fill(TIconImageList& list, const std::vector<Key>& keys)
    {
        for (auto [width, bits] : keys)
            list.Add(imageWith(uint8_t(width), uint16_t(bits)));
    }

    // Reads the keys back in list order, so a test can compare a whole list with a literal.
    std::vector<Key> keysOf(const TIconImageList& list)
    {
        std::vector<Key> out;
        for (uint16_t i = 0; i < list.Count(); ++i)
            out.emplace_back(list.Get(i)->Info().Width, list.Get(i)->Info().BitCount);
        return out;
    }

    // Addresses tell apart images whose keys are equal. The list goes on owning them, so the
    // pointers are good only while the images exist.
    std::vector<const TIconImage*> identities(const TIconImageList& list)
    {
        std::vector<const TIconImage*> out;
        for (uint16_t i = 0; i < list.Count(); ++i)
            out.push_back(list.Get(i));
        return out;
    }

    TEST(IconImageList, SortsBySizeAndByColors)
    {
        struct Case {
            const char* what;
            std::vector<Key> keys, bySize, byColors;
        };
        // The colour order goes by bit count first and by width within it: in the mixed case 32
        // and 48 at 4 bits come before 16 at 8 bits, although 16 is the smallest.
        const std::vector<Case> cases {
            { "mixed", { { 48, 4 }, { 16, 8 }, { 32, 4 } }, { { 16, 8 }, { 32, 4 }, { 48, 4 } },
                { { 32, 4 }, { 48, 4 }, { 16, 8 } } },
            { "256 wide is 0, the smallest", { { 32, 32 }, { 0, 32 }, { 16, 32 } },
                { { 0, 32 }, { 16, 32 }, { 32, 32 } }, { { 0, 32 }, { 16, 32 }, { 32, 32 } } },
            { "bit count 0 everywhere: colours key ties", { { 48, 0 }, { 16, 0 }, { 32, 0 } },
                { { 16, 0 }, { 32, 0 }, { 48, 0 } }, { { 16, 0 }, { 32, 0 }, { 48, 0 } } },
            { "empty", {}, {}, {} },
            { "one", { { 32, 4 } }, { { 32, 4 } }, { { 32, 4 } } },
        };
        for (const Case& c : cases) {
            SCOPED_TRACE(c.what);
            // Sorting works in place, so each order gets its own list, filled from the same
            // unsorted keys.
            TIconImageList bySize, byColors;
            fill(bySize, c.keys);
            fill(byColors, c.keys);
            bySize.SortBySize();
            byColors.SortByColors();
            EXPECT_EQ(keysOf(bySize), c.bySize);
            EXPECT_EQ(keysOf(byColors), c.byColors);
        }
    }

    TEST(IconImageList, EqualImagesEndInTheQuicksortsOrder)
    {
        // Images that compare equal are not kept in place: the middle-pivot partition
        // reverses three (A B C -> C B A) and turns four into C D A B.
        for (auto [n, expected] :
            { std::pair<int, std::vector<int>> { 3, { 2, 1, 0 } }, { 4, { 2, 3, 0, 1 } } }) {
            // With four, A B C D, the first pass swaps the outer and then the inner pair, giving D
            // C B A. Each half is then partitioned again and swaps its two, which ends as C D A B,
            // or positions 2, 3, 0, 1.
            TIconImageList list;
            fill(list, std::vector<Key>(size_t(n), { 16, 4 }));
            const auto before = identities(list);
            list.SortBySize();
            std::vector<const TIconImage*> wanted;
            for (int i : expected)
                wanted.push_back(before[size_t(i)]);
            EXPECT_EQ(identities(list), wanted) << n << " equal images";
        }
    }

    // The algorithm as written for the list, recursing on both sides, over plain keys.
    void referenceQuickSort(std::vector<std::pair<int, int>>& items, int l, int r)
    {
        // Declared outside the loop because the outer condition still reads it after the pass has
        // ended.
        int i = 0;
        do {
            i = l;
            int j = r;
            // The pivot is a copy, since the swaps below can move the element it was read from.
            const auto p = items[size_t((l + r) / 2)];
            do {
                while (items[size_t(i)].first < p.first)
                    ++i;
                while (items[size_t(j)].first > p.first)
                    --j;
                // Equal elements are swapped as well, and an element may be swapped with itself.
                // This is what reorders ties, so a strict comparison here would describe another
                // order.
                if (i <= j) {
                    std::swap(items[size_t(i)], items[size_t(j)]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (l < j)
                referenceQuickSort(items, l, j);
            // The right part, from i to r, is handled by the next turn of the outer loop instead
            // of a second call.
            l = i;
        } while (i < r);
    }

    TEST(IconImageList, OrderMatchesTheTwoSidedRecursionOnManyTies)
    {
        // The list sorts its smaller side first to keep the stack shallow; the order of
        // equal images must not change because of that.
        QRandomGenerator random(7);
        // Each round sorts 2 to 61 images over only four widths, 0, 16, 32 and 48, so a round with
        // more than four images is certain to hold ties. The fixed seed makes a failing round
        // repeatable.
        for (int round = 0; round < 200; ++round) {
            const int n = 2 + int(random.bounded(60));
            std::vector<std::pair<int, int>> keys; // (width, original position)
            TIconImageList list;
            for (int i = 0; i < n; ++i) {
                const int width = int(random.bounded(4)) * 16;
                keys.emplace_back(width, i);
                list.Add(imageWith(uint8_t(width), 0));
            }
            // Must be taken before the sort: the second half of each key is an index into this
            // original order.
            const auto before = identities(list);
            referenceQuickSort(keys, 0, n - 1);
            list.SortBySize();
            std::vector<const TIconImage*> wanted;
            for (auto [width, position] : keys)
                wanted.push_back(before[size_t(position)]);
            // The reference has sorted the positions along with the widths, so they name the image
            // expected in each place.
            ASSERT_EQ(identities(list), wanted) << "round " << round;
        }
    }

    TEST(IconImageList, GetAndDeleteIgnoreIndexesOutsideTheList)
    {
        TIconImageList list;
        list.SetCapacity(5);
        fill(list, { { 16, 4 }, { 32, 4 }, { 48, 4 } });
        // 3 is a free slot, but beyond Count; 65536 and 65537 are 0 and 1 cut to 16 bits.
        for (int index : { 3, 65535, 65536, 65537, -1 }) {
            SCOPED_TRACE(index);
            // Getting, deleting and removing all have to leave the list alone; the count after
            // them would show an index that was cut to 16 bits and hit a real image.
            EXPECT_EQ(list.Get(index), nullptr);
            list.Delete(index);
            EXPECT_EQ(list.Remove(index), nullptr);
            EXPECT_EQ(list.Count(), 3);
        }

        list.Delete(0);
        EXPECT_EQ(keysOf(list), (std::vector<Key> { { 32, 4 }, { 48, 4 } }));
        // Deleting closes the gap but gives no slots back; only the count falls.
        EXPECT_EQ(list.Capacity(), 5);
        const auto removed = list.Remove(1);
        ASSERT_NE(removed, nullptr);
        EXPECT_EQ(removed->Info().Width, 48);
        EXPECT_EQ(list.Count(), 1);
    }

    TEST(IconImageList, CapacityRules)
    {
        TIconImageList list;
        EXPECT_EQ(list.Capacity(), 0);
        list.SetCapacity(2);
        fill(list, { { 16, 4 }, { 32, 4 } });
        EXPECT_EQ(list.Capacity(), 2);
        list.Add(imageWith(48, 4)); // beyond the reserved slots: one more slot
        EXPECT_EQ(list.Capacity(), 3);
        list.SetCapacity(1); // never below Count
        EXPECT_EQ(list.Capacity(), 3);
        list.SetCapacity(10);
        EXPECT_EQ(list.Capacity(), 10);
        // 65536 slots do not fit 16 bits: refused, not cut to 0.
        EXPECT_THROW(list.SetCapacity(TIconImageList::MaxCount + 1), std::out_of_range);
        // The refused call leaves the capacity and, as the next check shows, the images as they
        // were.
        EXPECT_EQ(list.Capacity(), 10);
        EXPECT_EQ(keysOf(list), (std::vector<Key> { { 16, 4 }, { 32, 4 }, { 48, 4 } }));
        // Clearing also gives up the slots, unlike Delete.
        list.Clear();
        EXPECT_EQ(list.Count(), 0);
        EXPECT_EQ(list.Capacity(), 0);
    }

    TEST(IconImageList, RefusesA65536thImage)
    {
        TIconImageList list;
        // An Add beyond the reserved slots grows the list by one slot, so reserving them all first
        // spares the loop that growth.
        list.SetCapacity(65535);
        for (int i = 0; i < 65535; ++i)
            list.Add(std::make_unique<TIconImage>());
        EXPECT_EQ(list.Count(), 65535);
        // 65534 is the last index of a full list. The image there must be the same object after
        // the refused Add.
        TIconImage* last = list.Get(65534);
        EXPECT_THROW(list.Add(imageWith(16, 4)), Exception);
        EXPECT_EQ(list.Count(), 65535);
        EXPECT_EQ(list.Get(65534), last);
    }

} // namespace
} // namespace emblo
