// Fuzz target: keyed archives decoded as each record the client keeps on disk
// (the record classes register themselves with the shared registry).
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "Service/KelvaroChannelItems.h"
#include "Service/KelvaroChannelMenu.h"
#include "Service/KelvaroChannelMenuGroup.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroFocus.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaPLK.h"
#include "Service/KelvaroRank.h"
#include "Service/KelvaroRecommendationItem.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace {

// Decodes one input as every listed record class, in two shapes: a single T, and a root vector of
// shared T pointers. Results are dropped, so only a crash, an escaping exception or a sanitizer
// report marks a failure.
template <class T>
void decodeAs(std::string_view bytes) {
    platform::KeyedUnarchiver::unarchiveObjectWithData<T>(bytes);
    platform::KeyedUnarchiver::unarchiveRootWithData<std::vector<std::shared_ptr<T>>>(bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The view copies nothing, so all decodes read the fuzzer's own buffer, which is valid only
    // during this call.
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    // Nine classes in two shapes make 18 decodes per input; a new record class needs its own line
    // here.
    decodeAs<KelvaroChannelItems>(bytes);
    decodeAs<KelvaroChannelMenu>(bytes);
    decodeAs<KelvaroChannelMenuGroup>(bytes);
    decodeAs<KelvaroComments>(bytes);
    decodeAs<KelvaroFocus>(bytes);
    decodeAs<KelvaroMediaCommon>(bytes);
    decodeAs<KelvaroMediaPLK>(bytes);
    decodeAs<KelvaroRank>(bytes);
    decodeAs<KelvaroRecommendationItem>(bytes);
    return 0;
}
