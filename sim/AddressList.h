#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace sim {

// The slave addresses the simulator serves, as --address takes them: numbers and ranges joined by
// commas ("1", "1,2,3", "1-4", "1-4,7"), each 1..255, none twice. The addresses come back in the
// order given (the first one is the unit that behaves exactly as a lone unit does). On a mistake
// returns nothing and says why in `error`.
[[nodiscard]] std::optional<std::vector<int>> parseAddressList(std::string_view text,
                                                               std::string& error);

} // namespace sim
