// The client's one date text: "yyyy-MM-dd HH:mm:ss" in local time (the process's
// TZ), both ways. Times are seconds since 1970 as the Clock gives them.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class DateFormat {
public:
    // "2013-05-01 08:30:00" for the local time of `seconds` (fractions dropped,
    // towards the past). Empty for a NaN or an infinity.
    static std::string format(double seconds);
    // The seconds of a local "yyyy-MM-dd HH:mm:ss" text; nothing when the text
    // has another shape or names no real date (month 13, 31 April, hour 24...).
    static std::optional<double> parse(std::string_view text);
};

}  // namespace platform
