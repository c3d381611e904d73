// Fuzz target: property lists (XML and binary) read, then written back in both
// forms and read again.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/foundation/PropertyList.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::PropertyList;
    auto value = PropertyList::parse(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!value) return 0;
    if (auto xml = PropertyList::toXML(*value)) PropertyList::parse(*xml);
    if (auto binary = PropertyList::toBinary(*value)) PropertyList::parse(*binary);
    return 0;
}
