// Compares version texts the way the client checks system and app versions:
// component by component as numbers ("4.3" < "5.0", "1.10" > "1.9"); a missing
// component counts as 0 ("5" == "5.0.0"). A component's leading digits are its
// value (none means 0), so "6.1b2" reads as 6.1. Numbers of any length compare
// correctly.
//
// number() reads a version as one decimal number instead, the way the client
// reads the system version for its thresholds: the leading digits, a dot and
// the digits after it ("4.3" is 4.3 and so above "4.29"; "5.0.1" is 5.0 and
// so not above 5.0); 0 when the text does not begin with a digit.
#pragma once

#include <string_view>

namespace platform {

class VersionCompare {
public:
    // -1, 0 or 1 as a is below, equal to or above b.
    static int compare(std::string_view a, std::string_view b);
    static bool less(std::string_view a, std::string_view b) { return compare(a, b) < 0; }
    static double number(std::string_view version);
};

}  // namespace platform
