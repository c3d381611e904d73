// The place of a row in a table: its section and its row within the section.
// A plain value, ordered by section, then row.
#pragma once

#include <compare>
#include <string>

namespace platform {

struct IndexPath {
    int section = 0;
    int row = 0;

    static IndexPath indexPathForRowInSection(int row, int section) { return {section, row}; }

    auto operator<=>(const IndexPath&) const = default;
    // "[section, row]"
    std::string describe() const;
};

}  // namespace platform
