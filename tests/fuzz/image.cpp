// Fuzz target: PNG and JPEG decoding. What decodes has the size its header gave.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "platform/image/ImageCodec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using platform::ImageCodec;
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    auto dimensions = ImageCodec::probe(bytes);
    auto bitmap = ImageCodec::decode(bytes);
    if (bitmap && (!dimensions || bitmap->width() != dimensions->width || bitmap->height() != dimensions->height))
        std::abort();
    return 0;
}
