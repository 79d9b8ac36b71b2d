/*
 * Checks the promises of OrderedWork with none, one and three workers. Pieces given to add() may
 * run on other threads and return a step, while then() gives a step without work before it; steps
 * must run in the order given, and finish() brings the remaining ones to their end. The tests also
 * cover a piece that throws and the limit on the bytes held at once.
 */
#include "cli/OrderedWork.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>
#include <vector>

namespace emblo::test {
namespace {

    // No workers (the caller does everything), one, and as many as a command starts.
    class OrderedWorkers : public ::testing::TestWithParam<int> { };

    // Later pieces finish first, as small pictures after a large one do.
    void pause(int i)
    {
        // Piece 1 waits 800 microseconds, piece 2 600 and piece 5 not at all. The index must not
        // exceed 40, or the remainder could turn negative.
        std::this_thread::sleep_for(std::chrono::microseconds(((40 - i) % 7) * 200));
    }

    TEST_P(OrderedWorkers, StepsRunOnTheCallersThreadInTheOrderGiven)
    {
        OrderedWork work(GetParam());
        const std::thread::id caller = std::this_thread::get_id();
        std::vector<int> taken;
        std::vector<std::thread::id> workedOn(40);
        for (int i = 0; i < 40; ++i) {
            if (i % 5 == 0) {
                // Every fifth entry has no work of its own. It is recorded negated, so the
                // expected list begins 0, 1, 2, 3, 4, -5.
                work.then([&taken, i] { taken.push_back(-i); });
                continue;
            }
            work.add([&, i] {
                pause(i);
                // Each piece writes only its own slot of a vector sized beforehand, so no lock is
                // needed; the slots are read after finish().
                workedOn[size_t(i)] = std::this_thread::get_id();
                return OrderedWork::Step([&taken, &caller, i] {
                    EXPECT_EQ(std::this_thread::get_id(), caller);
                    taken.push_back(i);
                });
            });
        }
        work.finish();

        std::vector<int> expected;
        for (int i = 0; i < 40; ++i)
            expected.push_back(i % 5 == 0 ? -i : i);
        EXPECT_EQ(taken, expected);
        if (work.workers() > 0) {
            // Slot 1 is looked at because entry 0 went through then() and never filled its slot.
            EXPECT_NE(workedOn[1], caller) << "the work ran on the caller's thread";
        }
    }

    TEST_P(OrderedWorkers, WhatAWorkThrowsIsThrownAtItsTurn)
    {
        OrderedWork work(GetParam());
        std::vector<int> taken;
        // Its turn comes while later work is given, or at the end: either throws it.
        try {
            for (int i = 0; i < 6; ++i)
                work.add([&taken, i] {
                    pause(i);
                    if (i == 3)
                        throw std::runtime_error("picture 3 failed");
                    return OrderedWork::Step([&taken, i] { taken.push_back(i); });
                });
            work.finish();
            ADD_FAILURE() << "nothing was thrown";
        } catch (const std::runtime_error& error) {
            EXPECT_STREQ(error.what(), "picture 3 failed");
        }
        EXPECT_EQ(taken, (std::vector<int> { 0, 1, 2 }));
        // Work given after it is not lost: its steps follow, in order.
        work.finish();
        // Two outcomes are accepted: if all six pieces had been given before the exception, 4 and
        // 5 still run before 6; if add() threw in the loop, they were never given and only 6
        // follows.
        work.add([&taken] { return OrderedWork::Step([&taken] { taken.push_back(6); }); });
        work.finish();
        const std::vector<int> after(taken.begin() + 3, taken.end());
        EXPECT_TRUE(after == (std::vector<int> { 4, 5, 6 }) || after == (std::vector<int> { 6 }))
            << ::testing::PrintToString(taken);
    }

    TEST_P(OrderedWorkers, WorkHeldAtOnceStaysWithinTheLimit)
    {
        // Each piece claims 8 MiB; the caller waits rather than hold more than the limit.
        constexpr int64_t kPiece = int64_t(8) << 20;
        // One more than fits in the limit, because a piece is counted as given before add() has
        // had the chance to wait. A limit of 64 MiB would allow 9.
        const int64_t allowed = OrderedWork::kMaxWaitingBytes / kPiece + 1;
        OrderedWork work(GetParam());
        std::atomic<int64_t> given { 0 };
        std::atomic<int64_t> ran { 0 };
        std::atomic<int64_t> mostHeld { 0 };
        for (int i = 0; i < 30; ++i) {
            ++given;
            work.add(
                [&] {
                    std::this_thread::sleep_for(std::chrono::milliseconds(1));
                    int64_t held = given.load() - ran.load();
                    int64_t most = mostHeld.load();
                    // Raises the maximum without a lock. A failed exchange reloads the stored
                    // value, so the loop ends once another thread has recorded as much or more.
                    while (held > most && !mostHeld.compare_exchange_weak(most, held)) { }
                    // Counted only after the measurement, so a running piece includes itself in
                    // what is held.
                    ++ran;
                    return OrderedWork::Step();
                },
                kPiece);
        }
        work.finish();
        EXPECT_EQ(ran.load(), 30);
        EXPECT_LE(mostHeld.load(), allowed);
    }

    INSTANTIATE_TEST_SUITE_P(Workers, OrderedWorkers, ::testing::Values(0, 1, 3));

} // namespace
} // namespace emblo::test
