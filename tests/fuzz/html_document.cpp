// Fuzz target: the HTML document reader (title, links, forms and their
// submissions) and character references.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/ui/HtmlDocument.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view html(reinterpret_cast<const char*>(data), size);
    auto document = platform::HtmlDocument::parse(html);
    for (const auto& form : document.forms()) form.successfulFields();
    platform::HtmlDocument::decodeEntities(html);
    return 0;
}
