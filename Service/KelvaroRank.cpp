// KelvaroRank: keyed archiving of the record.
#include "Service/KelvaroRank.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// The initializer runs during static initialization and registers the class by name; the constant
// exists only to carry that call.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroRank>("KelvaroRank");
}  // namespace

// These four key texts are the stored format: decode asks for the same ones, so a key changed on
// one side only would no longer match.
void KelvaroRank::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("name", name_);
    coder.encode("mediaid", mediaid_);
    coder.encode("watch_num", watch_num_);
    coder.encode("trend", trend_);
}

// Fills a fresh record directly through its private fields. The result is never null, even when a
// text is unset.
std::shared_ptr<KelvaroRank> KelvaroRank::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroRank>();
    record->name_ = coder.decode<std::optional<std::string>>("name");
    record->mediaid_ = coder.decode<std::optional<std::string>>("mediaid");
    record->watch_num_ = coder.decode<std::optional<std::string>>("watch_num");
    record->trend_ = coder.decode<std::optional<std::string>>("trend");
    return record;
}
