#include "AdvancedIcon.h"

#include "platform/Exception.h"
#include "platform/Narrowing.h"

#include <algorithm>
#include <utility>

namespace emblo {

namespace {

    int compareKeys(unsigned first, unsigned otherFirst, unsigned second, unsigned otherSecond)
    {
        if (first != otherFirst)
            return first < otherFirst ? -1 : 1;
        if (second != otherSecond)
            return second < otherSecond ? -1 : 1;
        return 0;
    }

} // namespace

void TIconImageList::SetCapacity(int newCapacity)
{
    const uint16_t wanted = checkedNarrow<uint16_t>(std::max<int>(newCapacity, count_));
    if (wanted == 0) {
        std::vector<std::unique_ptr<TIconImage>>().swap(items_);
        return;
    }
    items_.resize(wanted);
}

void TIconImageList::Add(std::unique_ptr<TIconImage> image)
{
    if (!image)
        return; // an empty slot would only trip up sorting and drawing later
    if (count_ == MaxCount)
        throw Exception(QStringLiteral("An icon cannot hold more than %1 images.").arg(MaxCount));
    if (count_ + 1 > Capacity())
        SetCapacity(count_ + 1);
    items_[count_] = std::move(image);
    ++count_;
}

TIconImage* TIconImageList::Get(int index)
{
    return holds(index) ? items_[size_t(index)].get() : nullptr;
}

const TIconImage* TIconImageList::Get(int index) const
{
    return holds(index) ? items_[size_t(index)].get() : nullptr;
}

std::unique_ptr<TIconImage> TIconImageList::Remove(int index)
{
    if (!holds(index))
        return nullptr;
    std::unique_ptr<TIconImage> removed = std::move(items_[size_t(index)]);
    for (int i = index; i + 1 < count_; ++i)
        items_[size_t(i)] = std::move(items_[size_t(i + 1)]);
    --count_;
    return removed;
}

void TIconImageList::Clear()
{
    for (uint16_t i = 0; i < count_; ++i)
        items_[i].reset();
    std::vector<std::unique_ptr<TIconImage>>().swap(items_);
    count_ = 0;
}

int TIconImageList::CompareBySize(const TIconImage& a, const TIconImage& b)
{
    return compareKeys(a.Info().Width, b.Info().Width, a.Info().BitCount, b.Info().BitCount);
}

int TIconImageList::CompareByColors(const TIconImage& a, const TIconImage& b)
{
    return compareKeys(a.Info().BitCount, b.Info().BitCount, a.Info().Width, b.Info().Width);
}

void TIconImageList::SortBySize()
{
    Sort(CompareBySize);
}

void TIconImageList::SortByColors()
{
    Sort(CompareByColors);
}

void TIconImageList::Sort(Compare compare)
{
    if (count_ >= 2)
        QuickSort(0, count_ - 1, compare);
}

// The order among equal images is part of the behaviour, so this is the classic
// partition with the middle image as pivot, exactly. The smaller side is sorted by
// recursion and the larger one by the loop: the two sides never overlap, so the
// order of sorting them changes nothing, and the stack stays shallow.
void TIconImageList::QuickSort(int left, int right, Compare compare)
{
    while (left < right) {
        int i = left;
        int j = right;
        const TIconImage* pivot = items_[size_t((left + right) / 2)].get();
        do {
            while (compare(*items_[size_t(i)], *pivot) < 0)
                ++i;
            while (compare(*items_[size_t(j)], *pivot) > 0)
                --j;
            if (i <= j) {
                std::swap(items_[size_t(i)], items_[size_t(j)]);
                ++i;
                --j;
            }
        } while (i <= j);
        if (j - left < right - i) {
            if (left < j)
                QuickSort(left, j, compare);
            left = i;
        } else {
            if (i < right)
                QuickSort(i, right, compare);
            right = j;
        }
    }
}

} // namespace emblo
