// Where there is no page: nothing is handed over, and the entry point,
// told that nothing is taken, hands over no entrant.
#include "page.h"

namespace page {

void facts(const Facts& /*found*/) noexcept {}

bool takesEntrants() noexcept
{
    return false;
}

void entrant(std::string_view /*name*/, std::int32_t /*chip*/,
             const std::vector<std::int32_t>& /*points*/, std::int32_t /*total*/,
             bool /*passed*/) noexcept
{
}

} // namespace page
