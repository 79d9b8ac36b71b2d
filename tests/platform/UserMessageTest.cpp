/*
 * Checks that the program's own errors and a plain runtime_error keep their text, while running
 * out of memory is told in a full sentence.
 */
#include "platform/Exception.h"

#include <gtest/gtest.h>
#include <stdexcept>

namespace emblo {
namespace {

    TEST(UserMessage, TheProgramsOwnTextOrASentenceInPlaceOfALibrarysBareText)
    {
        EXPECT_EQ(userMessage(EReadError(QStringLiteral("The file x.icl is cut short."))),
            QStringLiteral("The file x.icl is cut short."));
        EXPECT_EQ(userMessage(std::bad_alloc()), QStringLiteral("There was not enough memory to finish."));
        EXPECT_EQ(userMessage(std::runtime_error("plain")), QStringLiteral("plain"));
    }

} // namespace
} // namespace emblo
