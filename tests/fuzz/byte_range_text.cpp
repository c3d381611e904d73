// Fuzz target: Range and Content-Range headers, and the text escaping and
// UTF-8 helpers. A range that is read as partial must lie inside the resource.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/foundation/Text.h"
#include "platform/net/ByteRange.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    using platform::ByteRange;
    for (uint64_t length : {uint64_t{0}, uint64_t{1}, uint64_t{1000}, UINT64_MAX}) {
        ByteRange range = ByteRange::fromHeader(text, length);
        if (range.kind() == ByteRange::Kind::Partial &&
            !(range.first() <= range.last() && range.last() < length && range.size() > 0))
            std::abort();
        range.contentRange(length);
    }
    ByteRange::parseContentRange(text);

    using platform::Text;
    Text::unescape(Text::escapeAddress(text));
    Text::unescape(Text::escapeQueryValue(text));
    Text::unescape(Text::escapeFormValue(text));
    Text::unescape(text);
    Text::truncate(text, size % 17, "...");
    Text::substring(text, size % 5, size % 11);
    Text::length(text);
    Text::lowercaseASCII(text);
    return 0;
}
