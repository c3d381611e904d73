// KelvaroMediaUrl: the log text of a resolved play address.
#include "Service/KelvaroMediaUrl.h"

#include <charconv>

std::string KelvaroMediaUrl::description() const {
    // "%f" in the C locale, whatever the process locale is.
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, static_cast<double>(size_), std::chars_format::fixed, 6);
    std::string size = r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("nan");
    return "KelvaroMediaUrl: url[" + url_.value_or("(null)") + "] size[" + size + "]";
}
