#include "AddressList.h"

#include <algorithm>
#include <charconv>

namespace sim {

namespace {

constexpr int Lowest = 1;
constexpr int Highest = 255;

std::optional<int> parseAddress(std::string_view text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc() || end != text.data() + text.size() ||
        value < Lowest || value > Highest) {
        return std::nullopt;
    }
    return value;
}

} // namespace

std::optional<std::vector<int>> parseAddressList(std::string_view text, std::string& error) {
    std::vector<int> addresses;
    std::size_t at = 0;
    for (;;) {
        const std::size_t comma = text.find(',', at);
        const std::string_view item =
            text.substr(at, comma == std::string_view::npos ? std::string_view::npos : comma - at);
        const std::size_t dash = item.find('-');
        const auto first = parseAddress(item.substr(0, dash));
        const auto last =
            dash == std::string_view::npos ? first : parseAddress(item.substr(dash + 1));
        if (!first || !last) {
            // Appended piece by piece: GCC 12 at -O3 warns wrongly (-Wrestrict) about "'" + item.
            error.assign(1, '\'').append(item).append(
                "' is not an address 1..255 or a range of them");
            return std::nullopt;
        }
        if (*last < *first) {
            error.assign("the range '").append(item).append("' runs backwards");
            return std::nullopt;
        }
        for (int address = *first; address <= *last; ++address) {
            if (std::ranges::find(addresses, address) != addresses.end()) {
                error = "address " + std::to_string(address) + " is listed twice";
                return std::nullopt;
            }
            addresses.push_back(address);
        }
        if (comma == std::string_view::npos) {
            return addresses;
        }
        at = comma + 1;
    }
}

} // namespace sim
