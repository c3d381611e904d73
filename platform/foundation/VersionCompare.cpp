// Numeric comparison of dotted version texts.
#include "platform/foundation/VersionCompare.h"

#include <charconv>

namespace platform {

namespace {

// The digits a component begins with, without leading zeros ("" is 0).
std::string_view componentValue(std::string_view component) {
    size_t end = 0;
    while (end < component.size() && component[end] >= '0' && component[end] <= '9') ++end;
    std::string_view digits = component.substr(0, end);
    while (!digits.empty() && digits.front() == '0') digits.remove_prefix(1);
    return digits;
}

// Takes the next dot-separated component off the front of `rest`.
std::string_view nextComponent(std::string_view& rest) {
    size_t dot = rest.find('.');
    std::string_view component = rest.substr(0, dot);
    rest = dot == std::string_view::npos ? std::string_view{} : rest.substr(dot + 1);
    return component;
}

}  // namespace

int VersionCompare::compare(std::string_view a, std::string_view b) {
    while (!a.empty() || !b.empty()) {
        std::string_view x = componentValue(nextComponent(a));
        std::string_view y = componentValue(nextComponent(b));
        if (x.size() != y.size()) return x.size() < y.size() ? -1 : 1;
        if (int c = x.compare(y); c != 0) return c < 0 ? -1 : 1;
    }
    return 0;
}

double VersionCompare::number(std::string_view version) {
    // Digits, at most one dot and more digits; read in the C locale's way
    // whatever the process locale says.
    size_t end = 0;
    while (end < version.size() && version[end] >= '0' && version[end] <= '9') ++end;
    if (end == 0) return 0;
    if (end < version.size() && version[end] == '.') {
        ++end;
        while (end < version.size() && version[end] >= '0' && version[end] <= '9') ++end;
    }
    double value = 0;
    auto [ptr, ec] = std::from_chars(version.data(), version.data() + end, value);
    (void)ptr;
    return ec == std::errc() ? value : 0;
}

}  // namespace platform
