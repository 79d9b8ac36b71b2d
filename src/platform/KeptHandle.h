#pragma once

#include "platform/IconHandle.h"

#include <cstdint>

namespace emblo {

// A place for one decoded picture that its owner keeps for later use and that the process
// may empty again. Every picture kept counts against one budget for the whole process: when
// keeping one would take the total beyond it, the pictures used least recently are dropped
// until it fits, and their owners decode them again when they next need them. So however
// many large pictures a library holds and however many are drawn or copied, what stays
// decoded is bounded, while small pictures, which never come near the budget, stay as long
// as their owners.
//
// A picture shared by several places (copies share their pixels) counts once for each, so
// the budget errs on the safe side. All places share one lock, so they may be used from
// several threads; each place still belongs to one owner.
class KeptHandle {
public:
    KeptHandle() = default;
    ~KeptHandle();
    KeptHandle(const KeptHandle&) = delete;
    KeptHandle& operator=(const KeptHandle&) = delete;

    // The picture kept here, or a null one when none is or it was dropped. A picture
    // handed out stays whole even if the place is emptied meanwhile. Counts as a use.
    IconHandle get();
    bool holds() const;
    // Keeps the picture in place of the one held (a null one empties the place), dropping
    // pictures used less recently elsewhere where the budget asks for it.
    void keep(IconHandle handle);
    void drop();

    // Bytes of decoded pictures that all places together may hold.
    static constexpr int64_t kDefaultBudget = int64_t(128) << 20;
    static int64_t budget();
    // Sets the budget and drops pictures at once where more is held; returns the one before.
    static int64_t setBudget(int64_t bytes);
    // Bytes of decoded pictures held now, in all places.
    static int64_t heldBytes();
    // Drops the pictures used least recently until so many more bytes fit, so that a
    // picture about to be decoded does not come on top of a full budget.
    static void makeRoom(int64_t bytes);
    // Whether so many more bytes fit without dropping any picture.
    static bool fitsAsItIs(int64_t bytes);

private:
    friend class KeptHandles;

    IconHandle handle_;
    int64_t bytes_ = 0;
    // Places holding a picture form one list, from the most to the least recently used.
    KeptHandle* newer_ = nullptr;
    KeptHandle* older_ = nullptr;
};

} // namespace emblo
