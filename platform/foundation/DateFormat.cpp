// Local-time date text in the form "yyyy-MM-dd HH:mm:ss".
#include "platform/foundation/DateFormat.h"

#include <cmath>
#include <cstdio>
#include <ctime>

namespace platform {

namespace {

// Reads `width` digits at text[pos].
std::optional<int> digits(std::string_view text, size_t pos, size_t width) {
    int value = 0;
    for (size_t i = pos; i < pos + width; ++i) {
        if (text[i] < '0' || text[i] > '9') return std::nullopt;
        value = value * 10 + (text[i] - '0');
    }
    return value;
}

}  // namespace

std::string DateFormat::format(double seconds) {
    if (!std::isfinite(seconds)) return {};
    double whole = std::floor(seconds);
    // time_t is 64 bits here; keep far-out values from overflowing it.
    if (whole < -6.7e10 || whole > 6.7e10) return {};
    time_t t = static_cast<time_t>(whole);
    std::tm local{};
    if (!localtime_r(&t, &local)) return {};
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%04d-%02d-%02d %02d:%02d:%02d", local.tm_year + 1900, local.tm_mon + 1,
                  local.tm_mday, local.tm_hour, local.tm_min, local.tm_sec);
    return buffer;
}

std::optional<double> DateFormat::parse(std::string_view text) {
    // yyyy-MM-dd HH:mm:ss
    if (text.size() != 19 || text[4] != '-' || text[7] != '-' || text[10] != ' ' || text[13] != ':' ||
        text[16] != ':')
        return std::nullopt;
    auto year = digits(text, 0, 4), month = digits(text, 5, 2), day = digits(text, 8, 2);
    auto hour = digits(text, 11, 2), minute = digits(text, 14, 2), second = digits(text, 17, 2);
    if (!year || !month || !day || !hour || !minute || !second) return std::nullopt;
    if (*month < 1 || *month > 12 || *day < 1 || *day > 31 || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    std::tm local{};
    local.tm_year = *year - 1900;
    local.tm_mon = *month - 1;
    local.tm_mday = *day;
    local.tm_hour = *hour;
    local.tm_min = *minute;
    local.tm_sec = *second;
    local.tm_isdst = -1;
    time_t t = std::mktime(&local);
    // mktime rolls 31 April over to 1 May; such a text names no real day.
    if (local.tm_mday != *day || local.tm_mon != *month - 1) return std::nullopt;
    return static_cast<double>(t);
}

}  // namespace platform
