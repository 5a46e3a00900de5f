// The console in the page: the worker that runs the program keeps standard
// output's bytes for the report, and takes the notices through a hook that
// it sets on Module before the run. Without it (under node) the notices go
// to standard error, in UTF-8. The facts and the entrants go to the page
// through page_web.cpp.
#include "console_platform.h"
#include "utf8.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

// The page's hook for a notice, in JavaScript (web/hooks.js): whether the
// page took it.
extern "C" int vizsga_hand_notice(const char* text, double size);
namespace console {

namespace platform {

Streams decide()
{
    return {Shown::bytes, Shown::utf8Terminal, false};
}

} // namespace platform

void setUp()
{
    static_cast<void>(platform::streams());
}

void say(Stream where, const char* latin1) noexcept
{
    platform::Message text{};
    const platform::Shown shown =
        where == Stream::out ? platform::streams().out : platform::streams().err;
    platform::writeMessage(where, text.data(), platform::encodeMessage(latin1, shown, text));
}

void notice(const std::vector<Piece>& pieces)
{
    // The page shows the notice as a UTF-8 terminal would, and wraps it
    // itself.
    const std::string text = platform::noticeText(pieces, platform::streams().err, 0);
    if (vizsga_hand_notice(text.data(), static_cast<double>(text.size() - 1)) == 0) {
        static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
    }
}

std::string_view manual() noexcept
{
    return "a README"; // the page passes no argument
}

} // namespace console
