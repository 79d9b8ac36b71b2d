/*
 * Decoded pictures are kept under one byte budget for the process by threading the places that
 * hold them into a linked list that runs through the places themselves. Each public method takes
 * the one lock and then works on the shared list object, whose own methods expect the lock to be
 * held already. A place is in the list exactly when its handle is not null, and the held total is
 * the sum of the byte counts recorded in the listed places.
 */
#include "KeptHandle.h"

#include <mutex>

namespace emblo {

// The budget and the list of places holding a picture, newest first. Every field of every
// KeptHandle is read and written with the lock held.
class KeptHandles {
public:
    static KeptHandles& instance()
    {
        // Never destroyed: images held by other static objects may go after it.
        static KeptHandles* kept = new KeptHandles;
        return *kept;
    }

    std::mutex lock;
    int64_t budget = KeptHandle::kDefaultBudget;
    int64_t held = 0;

    // Joins the neighbours around the place, or moves the list's ends where it has no neighbour,
    // and leaves it empty.
    void unlink(KeptHandle& place)
    {
        if (place.handle_.isNull())
            return; // not in the list
        (place.newer_ ? place.newer_->older_ : newest_) = place.older_;
        (place.older_ ? place.older_->newer_ : oldest_) = place.newer_;
        place.newer_ = place.older_ = nullptr;
        // Subtracts the count recorded at linking, so the total loses exactly what was added.
        held -= place.bytes_;
        place.bytes_ = 0;
        place.handle_ = IconHandle();
    }

    // The place must be unlinked and the handle not null, or the list and its membership test
    // would disagree.
    void linkAsNewest(KeptHandle& place, IconHandle handle)
    {
        // Read before the move below, which may leave the parameter empty.
        place.bytes_ = handle.byteCount();
        place.handle_ = std::move(handle);
        place.older_ = newest_;
        place.newer_ = nullptr;
        (newest_ ? newest_->newer_ : oldest_) = &place;
        newest_ = &place;
        held += place.bytes_;
    }

    void touch(KeptHandle& place)
    {
        if (newest_ == &place)
            return;
        // A copy, because unlink clears the place's own handle.
        IconHandle handle = place.handle_;
        unlink(place);
        linkAsNewest(place, std::move(handle));
    }

    // Drops the least recently used pictures, never `spared`, until `more` bytes fit.
    void dropUntilFits(int64_t more, const KeptHandle* spared = nullptr)
    {
        KeptHandle* place = oldest_;
        while (place != nullptr && held + more > budget) {
            // Read first, since unlink clears the place's links.
            KeptHandle* newer = place->newer_;
            if (place != spared)
                unlink(*place);
            place = newer;
        }
    }

private:
    KeptHandle* newest_ = nullptr;
    KeptHandle* oldest_ = nullptr;
};

KeptHandle::~KeptHandle()
{
    drop();
}

IconHandle KeptHandle::get()
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    if (handle_.isNull())
        return {};
    kept.touch(*this);
    return handle_;
}

bool KeptHandle::holds() const
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    return !handle_.isNull();
}

void KeptHandle::keep(IconHandle handle)
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    // The old picture goes first, so its bytes do not push others out on behalf of the new one.
    kept.unlink(*this);
    if (handle.isNull())
        return;
    kept.linkAsNewest(*this, std::move(handle));
    // Sparing this place lets a picture larger than the whole budget stay, with all others
    // dropped.
    kept.dropUntilFits(0, this);
}

void KeptHandle::drop()
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    kept.unlink(*this);
}

int64_t KeptHandle::budget()
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    return kept.budget;
}

int64_t KeptHandle::setBudget(int64_t bytes)
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    const int64_t before = kept.budget;
    kept.budget = bytes;
    kept.dropUntilFits(0);
    return before;
}

int64_t KeptHandle::heldBytes()
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    return kept.held;
}

void KeptHandle::makeRoom(int64_t bytes)
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    // With a budget of 128 MiB, 100 held and 40 asked for, the oldest go until at most 88 are
    // held; asking for more than the budget empties every place.
    kept.dropUntilFits(bytes);
}

bool KeptHandle::fitsAsItIs(int64_t bytes)
{
    KeptHandles& kept = KeptHandles::instance();
    const std::lock_guard guard(kept.lock);
    return kept.held + bytes <= kept.budget;
}

} // namespace emblo
