// Charset decoding of HTTP bodies (UTF-8 check, iconv for the rest).
#include "platform/net/CharsetDecoder.h"

#include <iconv.h>

#include <cerrno>
#include <cstdint>

namespace platform {

namespace {

// Changes ASCII letters only, whatever the locale, so other bytes pass through untouched.
char lower(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

std::string lowered(std::string_view s) {
    std::string out(s);
    for (char& c : out) c = lower(c);
    return out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

// Walks the parts between semicolons and returns the first one named charset: in `text/html;
// Charset="GBK"` the first part has no "=" and is skipped, the second gives "gbk".
std::string CharsetDecoder::charsetOf(std::string_view contentType) {
    size_t pos = 0;
    while (pos < contentType.size()) {
        size_t semi = contentType.find(';', pos);
        std::string_view part = contentType.substr(pos, semi == std::string_view::npos ? std::string_view::npos : semi - pos);
        // Moved on before the checks, so that each `continue` below goes to the next part instead
        // of looping on this one.
        pos = semi == std::string_view::npos ? contentType.size() : semi + 1;
        size_t eq = part.find('=');
        if (eq == std::string_view::npos) continue;
        if (lowered(trimmed(part.substr(0, eq))) != "charset") continue;
        std::string_view value = trimmed(part.substr(eq + 1));
        if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
        return lowered(value);
    }
    return {};
}

bool CharsetDecoder::isValidUTF8(std::string_view text) {
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<uint8_t>(text[i]);
        size_t n;
        uint32_t cp;
        if (c < 0x80) { ++i; continue; }
        // `n` is the number of continuation bytes. 0xC0 and 0xC1 are refused as lead bytes because
        // they could only start overlong forms of ASCII, so two-byte sequences need no check after
        // decoding.
        if (c >= 0xC2 && c <= 0xDF) { n = 1; cp = c & 0x1F; }
        else if (c >= 0xE0 && c <= 0xEF) { n = 2; cp = c & 0x0F; }
        else if (c >= 0xF0 && c <= 0xF4) { n = 3; cp = c & 0x07; }
        else return false;
        if (i + n >= text.size()) return false;  // the sequence is cut short
        for (size_t k = 1; k <= n; ++k) {
            auto cc = static_cast<uint8_t>(text[i + k]);
            if ((cc & 0xC0) != 0x80) return false;
            // Each continuation byte adds six bits: E2 82 AC goes from 0x2 to 0x82 to 0x20AC.
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Refuses code points that would fit a shorter sequence (E0 80 80 decodes to 0), those
        // above 0x10FFFF, and the UTF-16 surrogates.
        if ((n == 2 && cp < 0x800) || (n == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return false;
        i += n + 1;
    }
    return true;
}

std::optional<std::string> CharsetDecoder::decode(std::string_view body, std::string_view charset) {
    std::string name = lowered(charset);
    if (name.empty() || name == "utf-8" || name == "utf8") {
        if (!isValidUTF8(body)) return std::nullopt;
        return std::string(body);
    }
    if (name == "gb2312" || name == "gbk" || name == "x-gbk" || name == "gb18030" || name == "cp936")
        name = "GB18030";
    iconv_t cd = iconv_open("UTF-8", name.c_str());
    // iconv does not know the name, so the body has no text.
    if (cd == reinterpret_cast<iconv_t>(-1)) return std::nullopt;
    std::string out;
    // Only a first guess, since the loop doubles it when it is too small; the extra 16 keep it
    // above zero.
    out.resize(body.size() * 4 + 16);
    char* in = const_cast<char*>(body.data());
    size_t inLeft = body.size();
    char* outPtr = out.data();
    size_t outLeft = out.size();
    bool ok = true;
    while (inLeft > 0) {
        // iconv advances both pointers and both counts even when it stops early, so after E2BIG
        // the next call resumes where this one stopped.
        if (iconv(cd, &in, &inLeft, &outPtr, &outLeft) == static_cast<size_t>(-1)) {
            if (errno == E2BIG) {
                size_t used = out.size() - outLeft;
                out.resize(out.size() * 2);
                // Resizing may move the string's storage, so the write position is rebuilt from
                // the count of bytes already written.
                outPtr = out.data() + used;
                outLeft = out.size() - used;
                continue;
            }
            ok = false;  // an invalid or incomplete sequence
            break;
        }
    }
    iconv_close(cd);
    if (!ok) return std::nullopt;
    // Cuts off the part of the buffer that was never written.
    out.resize(out.size() - outLeft);
    return out;
}

}  // namespace platform
