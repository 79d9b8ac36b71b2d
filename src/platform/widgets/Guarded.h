#pragma once

#include <exception>
#include <utility>

namespace emblo {

// Shows an error that reached the application's one error handler: a message box
// captioned with the application's title that holds the error's message.
void showException(const std::exception& error);

// Wraps a handler so that an exception leaving it is shown by showException and goes no
// further: connected handlers then never throw through Qt's own code.
template <typename Handler> auto guarded(Handler handler)
{
    return [handler = std::move(handler)]() mutable {
        try {
            handler();
        } catch (const std::exception& error) {
            showException(error);
        }
    };
}

} // namespace emblo
