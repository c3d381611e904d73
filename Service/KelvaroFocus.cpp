// KelvaroFocus: keyed archiving of the record.
#include "Service/KelvaroFocus.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Archives a focus entry under two keys that encodeWithCoder and decode must keep in step, after
// registering the class at static initialisation.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroFocus>("KelvaroFocus");
}  // namespace

void KelvaroFocus::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("mid", mid_);
    coder.encode("picture", picture_);
}

std::shared_ptr<KelvaroFocus> KelvaroFocus::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroFocus>();
    record->mid_ = coder.decode<std::optional<std::string>>("mid");
    // The archive key is "picture", although the JSON answer calls this member "image".
    record->picture_ = coder.decode<std::optional<std::string>>("picture");
    return record;
}
