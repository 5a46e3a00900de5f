// The console in the page: the worker that runs the program keeps standard
// output's bytes for the report, and takes the notices and the facts of the
// run as data through hooks that it sets on Module before the run. Without
// them (under node) the notices go to standard error, in UTF-8.
#include "console_platform.h"

#include <cstdio>
#include <string>

// The page's hooks, in JavaScript (web/hooks.js). The first returns whether
// the page took the notice.
extern "C" int vizsga_hand_notice(const char* text, double size);
extern "C" void vizsga_hand_facts(double entrants, double passed, const char* winner,
                                  double winnerSize, const char* ending, double line,
                                  const char* word, double wordSize, int wordCut,
                                  double joinedLine);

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

void notice(std::initializer_list<Piece> pieces)
{
    // The page shows the notice as a UTF-8 terminal would.
    const std::string text = platform::noticeText(pieces, platform::streams().err);
    if (vizsga_hand_notice(text.data(), static_cast<double>(text.size() - 1)) == 0) {
        static_cast<void>(std::fwrite(text.data(), 1, text.size(), stderr));
    }
}

std::string_view manual() noexcept
{
    return "a README"; // the page passes no argument
}

void facts(const Facts& found) noexcept
{
    // Counts and sizes beyond 2^53 would lose their last digits: no file
    // holds so many.
    vizsga_hand_facts(static_cast<double>(found.counts.entrants),
                      static_cast<double>(found.counts.passed),
                      found.winner.data(),
                      static_cast<double>(found.winner.size()),
                      found.ending,
                      static_cast<double>(found.line),
                      found.word.data(),
                      static_cast<double>(found.word.size()),
                      found.wordCut ? 1 : 0,
                      static_cast<double>(found.joinedLine));
}

} // namespace console
