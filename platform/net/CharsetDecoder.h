// Turns an HTTP body into UTF-8 text by the charset its Content-Type names:
// UTF-8 when none is named, the GB family through GB18030 (which covers GB2312
// and GBK), any other name through iconv. A body that is not valid in its
// charset has no text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace platform {

class CharsetDecoder {
public:
    // The charset parameter of a Content-Type value, lower case, unquoted;
    // empty when it names none.
    static std::string charsetOf(std::string_view contentType);
    // The body as UTF-8; nothing when it cannot be decoded.
    static std::optional<std::string> decode(std::string_view body, std::string_view charset);
    static bool isValidUTF8(std::string_view text);
};

}  // namespace platform
