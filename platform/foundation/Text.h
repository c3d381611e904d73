// UTF-8 text helpers. A "character" is a Unicode code point: counting, cutting
// and truncating go by code points and never split a sequence. Invalid bytes
// count as one character each and are kept as they are. Also the percent
// escaping of addresses and query values, and unescaping. Pure functions.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace platform {

class Text {
public:
    // Number of code points.
    static size_t length(std::string_view text);
    // True when every byte belongs to a valid UTF-8 sequence (no overlong
    // forms, no surrogates, at most U+10FFFF).
    static bool isValidUTF8(std::string_view text);
    // The first n code points (the whole text when shorter).
    static std::string prefix(std::string_view text, size_t n);
    // n code points starting at code point `from` (empty when from is past the end).
    static std::string substring(std::string_view text, size_t from, size_t n);
    // The text when it has at most n code points, else its first n followed by
    // the ellipsis.
    static std::string truncate(std::string_view text, size_t n, std::string_view ellipsis = "");

    // Escapes what may not stand in an address: blanks, controls, non-ASCII
    // bytes and " < > \ ^ ` { | }. Reserved characters and '%' are kept.
    static std::string escapeAddress(std::string_view text);
    // One query key or value: escapes what escapeAddress escapes and also
    // "&", "=", "#", "+", "%", "[" and "]", so that free text cannot add, cut
    // or garble parameters. A text without those comes out as escapeAddress
    // gives it.
    static std::string escapeQueryValue(std::string_view text);
    // A form field (application/x-www-form-urlencoded): escapes everything but
    // A-Z a-z 0-9 - . _ ~.
    static std::string escapeFormValue(std::string_view text);
    // Decodes %XX; a '%' not followed by two hex digits is kept as it is.
    static std::string unescape(std::string_view text);

    // ASCII case folding, for protocol names and header names.
    static std::string lowercaseASCII(std::string_view text);
    static bool equalsIgnoringCase(std::string_view a, std::string_view b);
};

}  // namespace platform
