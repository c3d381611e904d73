// Parsing of the Range and Content-Range headers.
#include "platform/net/ByteRange.h"

#include "platform/foundation/Text.h"

#include <cctype>

namespace platform {

namespace {

std::string_view trim(std::string_view s) {
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
    return s;
}

// Accepts only digits once the outer blanks are trimmed; a sign, an inner space or an empty text
// gives nothing rather than zero.
std::optional<uint64_t> number(std::string_view s) {
    s = trim(s);
    // Nineteen digits make at most 9999999999999999999, which is below 2^64, so the sum below
    // cannot overflow. Leading zeros count towards the nineteen.
    if (s.empty() || s.size() > 19) return std::nullopt;
    uint64_t v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + static_cast<uint64_t>(c - '0');
    }
    return v;
}

// Consumes the unit through the reference: on success `s` is left just after the separator, so
// "bytes=0-99" becomes "0-99".
bool startsWithBytes(std::string_view& s, char separator) {
    s = trim(s);
    if (s.size() < 6) return false;
    if (!Text::equalsIgnoringCase(s.substr(0, 5), "bytes")) return false;
    if (s[5] != separator) return false;
    s.remove_prefix(6);
    return true;
}

}  // namespace

ByteRange ByteRange::fromHeader(std::string_view header, uint64_t length) {
    ByteRange range;
    std::string_view ranges = header;
    if (!startsWithBytes(ranges, '=') || ranges.find(',') != std::string_view::npos) return range;
    size_t dash = ranges.find('-');
    if (dash == std::string_view::npos) return range;
    std::string_view a = trim(ranges.substr(0, dash));
    std::string_view b = trim(ranges.substr(dash + 1));
    if (a.empty()) {
        // The last n bytes.
        auto n = number(b);
        // A lone "-" ends here too, since its count is empty, and stays Whole.
        if (!n) return range;
        if (*n == 0 || length == 0) {
            range.kind_ = Kind::Unsatisfiable;
            return range;
        }
        range.kind_ = Kind::Partial;
        // With a length of 1000, "-200" gives 800 to 999, while "-5000" gives the whole 0 to 999
        // as a partial answer.
        range.first_ = *n >= length ? 0 : length - *n;
        range.last_ = length - 1;
        return range;
    }
    auto first = number(a);
    std::optional<uint64_t> last;
    if (!first) return range;
    if (!b.empty()) {
        last = number(b);
        // Tested before the length, so a reversed range such as "5-2" counts as malformed, never
        // as unsatisfiable.
        if (!last || *last < *first) return range;
    }
    // This also catches every start on an empty resource, which keeps `length - 1` below from
    // wrapping around.
    if (*first >= length) {
        range.kind_ = Kind::Unsatisfiable;
        return range;
    }
    range.kind_ = Kind::Partial;
    range.first_ = *first;
    range.last_ = (!last || *last >= length) ? length - 1 : *last;
    return range;
}

std::string ByteRange::contentRange(uint64_t length) const {
    if (kind_ == Kind::Partial)
        return "bytes " + std::to_string(first_) + "-" + std::to_string(last_) + "/" + std::to_string(length);
    return "bytes */" + std::to_string(length);
}

ByteRange::ContentRange ByteRange::parseContentRange(std::string_view value) {
    ContentRange range;
    if (!startsWithBytes(value, ' ')) return range;
    size_t slash = value.find('/');
    if (slash == std::string_view::npos) return range;
    // An unknown total, written "*", is not a number and leaves the field empty.
    range.total = number(value.substr(slash + 1));
    std::string_view span = trim(value.substr(0, slash));
    size_t dash = span.find('-');
    if (span != "*" && dash != std::string_view::npos) range.start = number(span.substr(0, dash));
    return range;
}

}  // namespace platform
