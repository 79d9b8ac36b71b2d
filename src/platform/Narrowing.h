#pragma once

#include <concepts>
#include <stdexcept>
#include <string>
#include <utility>

namespace emblo {

// The value in a narrower integer type, for values the caller has already bounded (an
// index checked against a count, a count checked against a format's limit). Should a
// bound be missed, the call throws instead of wrapping round to another value, as a
// plain cast would: 65536 as a 16-bit index would quietly be 0.
template <std::integral To, std::integral From> constexpr To checkedNarrow(From value)
{
    if (!std::in_range<To>(value))
        throw std::out_of_range("The value " + std::to_string(value) + " does not fit the "
            + std::to_string(sizeof(To) * 8) + "-bit field it was meant for.");
    return static_cast<To>(value);
}

} // namespace emblo
