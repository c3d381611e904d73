// UTF-8 code-point helpers and percent escaping.
#include "platform/foundation/Text.h"

namespace platform {

namespace {

// Byte length of the character starting at text[pos]: the length of a valid
// UTF-8 sequence (no overlong forms, no surrogates, at most U+10FFFF), or 1 for
// a byte that starts no valid sequence.
size_t charLength(std::string_view text, size_t pos) {
    auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
    unsigned char b0 = byte(pos);
    if (b0 < 0x80) return 1;
    size_t need;
    unsigned char lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    // 0xC0 and 0xC1 are left out because they could only begin overlong forms. They end in the
    // last branch, as do stray continuation bytes and anything above 0xF4.
    if (b0 >= 0xC2 && b0 <= 0xDF) {
        need = 2;
    } else if (b0 >= 0xE0 && b0 <= 0xEF) {
        need = 3;
        // A lower second byte would spell a code point below U+0800, which fits in two bytes.
        if (b0 == 0xE0) lo = 0xA0;
        // A higher second byte would give the surrogates U+D800 to U+DFFF.
        if (b0 == 0xED) hi = 0x9F;
    } else if (b0 >= 0xF0 && b0 <= 0xF4) {
        need = 4;
        // A lower second byte would spell a code point below U+10000, which fits in three bytes.
        if (b0 == 0xF0) lo = 0x90;
        // A higher second byte would go beyond U+10FFFF.
        if (b0 == 0xF4) hi = 0x8F;
    } else {
        return 1;
    }
    // Must come before the reads below. A sequence cut off by the end of the text counts byte by
    // byte.
    if (pos + need > text.size()) return 1;
    if (byte(pos + 1) < lo || byte(pos + 1) > hi) return 1;
    for (size_t i = 2; i < need; ++i) {
        if ((byte(pos + i) & 0xC0) != 0x80) return 1;
    }
    return need;
}

// Byte offset of code point `n` (text.size() when the text is shorter).
size_t offsetOf(std::string_view text, size_t n) {
    size_t pos = 0;
    // charLength() never reaches past the end, so the result is at most text.size() and can go
    // straight to substr() without it throwing.
    while (n > 0 && pos < text.size()) {
        pos += charLength(text, pos);
        --n;
    }
    return pos;
}

bool isUnreserved(unsigned char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '.' || c == '_' || c == '~';
}

bool keptInAddress(unsigned char c) {
    if (isUnreserved(c)) return true;
    // '%' is in the set, so escapes already present stay as they are: "%20" does not become
    // "%2520".
    static constexpr std::string_view kept = "!*'();:@&=+$,/?#[]%";
    return kept.find(static_cast<char>(c)) != std::string_view::npos;
}

template <typename Keep>
std::string percentEscape(std::string_view text, Keep keep) {
    static constexpr char hex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(text.size());
    for (char ch : text) {
        // Escaping goes byte by byte, so "é" (C3 A9) becomes "%C3%A9". Without the cast, a
        // negative char would give a negative index into hex.
        auto c = static_cast<unsigned char>(ch);
        if (keep(c)) {
            out += ch;
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 0x0F];
        }
    }
    return out;
}

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

}  // namespace

size_t Text::length(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos += charLength(text, pos)) ++count;
    return count;
}

bool Text::isValidUTF8(std::string_view text) {
    for (size_t pos = 0; pos < text.size();) {
        const size_t n = charLength(text, pos);
        // A length of 1 for a byte outside ASCII is how charLength() reports an invalid sequence.
        if (n == 1 && static_cast<unsigned char>(text[pos]) >= 0x80) return false;
        pos += n;
    }
    return true;
}

std::string Text::prefix(std::string_view text, size_t n) { return std::string(text.substr(0, offsetOf(text, n))); }

std::string Text::substring(std::string_view text, size_t from, size_t n) {
    // When `from` is past the end the offset is text.size(), so rest is empty and so is the
    // result.
    std::string_view rest = text.substr(offsetOf(text, from));
    return std::string(rest.substr(0, offsetOf(rest, n)));
}

std::string Text::truncate(std::string_view text, size_t n, std::string_view ellipsis) {
    size_t cut = offsetOf(text, n);
    // The cut reaches the end exactly when the text has at most n code points: "abc" with n = 3
    // comes back whole, with n = 2 it is "ab" and the ellipsis.
    if (cut >= text.size()) return std::string(text);
    std::string out(text.substr(0, cut));
    out += ellipsis;
    return out;
}

std::string Text::escapeAddress(std::string_view text) { return percentEscape(text, keptInAddress); }

std::string Text::escapeQueryValue(std::string_view text) {
    // Takes the address rule and removes the characters that structure a query, so "a&b=1" becomes
    // "a%26b%3D1".
    return percentEscape(text, [](unsigned char c) {
        return keptInAddress(c) && c != '&' && c != '=' && c != '#' && c != '+' && c != '%' && c != '[' && c != ']';
    });
}

// A blank comes out as "%20", not as '+'.
std::string Text::escapeFormValue(std::string_view text) { return percentEscape(text, isUnreserved); }

std::string Text::unescape(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size(); ++i) {
        // Both digits must lie inside the text, so the '%' in "100%" is kept.
        if (text[i] == '%' && i + 2 < text.size()) {
            int hi = hexValue(text[i + 1]), lo = hexValue(text[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                // Skips the two digits, and the decoded byte is not looked at again: "%2541" gives
                // "%41", not "A". A '+' is left alone, and the result need not be valid UTF-8.
                i += 2;
                continue;
            }
        }
        out += text[i];
    }
    return out;
}

std::string Text::lowercaseASCII(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return out;
}

bool Text::equalsIgnoringCase(std::string_view a, std::string_view b) {
    // Sizes are in bytes. ASCII folding never changes a length, so texts of different sizes cannot
    // match; letters outside ASCII must match byte for byte.
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        char x = a[i], y = b[i];
        if (x >= 'A' && x <= 'Z') x = static_cast<char>(x - 'A' + 'a');
        if (y >= 'A' && y <= 'Z') y = static_cast<char>(y - 'A' + 'a');
        if (x != y) return false;
    }
    return true;
}

}  // namespace platform
