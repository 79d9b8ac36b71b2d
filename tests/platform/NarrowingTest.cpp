/*
 * Checks that a narrowing conversion returns the value unchanged when the target type can hold it
 * and otherwise throws std::out_of_range with a message naming the value and the field's width in
 * bits.
 */
#include "platform/Narrowing.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>

namespace emblo {
namespace {

    TEST(CheckedNarrow, KeepsValuesThatFitAndRefusesTheRest)
    {
        EXPECT_EQ(checkedNarrow<uint16_t>(0), 0);
        EXPECT_EQ(checkedNarrow<uint16_t>(65535), 65535);
        EXPECT_EQ(checkedNarrow<uint8_t>(int64_t(255)), 255);
        EXPECT_EQ(checkedNarrow<int16_t>(-32768), -32768);
        // Each of these would wrap round to a valid value under a plain cast.
        EXPECT_THROW(checkedNarrow<uint16_t>(65536), std::out_of_range);
        EXPECT_THROW(checkedNarrow<uint16_t>(-1), std::out_of_range);
        // Only bit 40 is set, so a plain cast to eight bits would give 0.
        EXPECT_THROW(checkedNarrow<uint8_t>(int64_t(1) << 40), std::out_of_range);
        EXPECT_THROW(checkedNarrow<int16_t>(32768), std::out_of_range);
        // Same width, other signedness: a cast would give -2147483648.
        EXPECT_THROW(checkedNarrow<int32_t>(uint32_t(0x80000000)), std::out_of_range);
    }

    TEST(CheckedNarrow, SaysWhichValueDidNotFit)
    {
        test::expectError<std::out_of_range>([] { checkedNarrow<uint16_t>(70000); },
            QStringLiteral("The value 70000 does not fit the 16-bit field it was meant for."));
    }

} // namespace
} // namespace emblo
