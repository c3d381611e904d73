// KelvaroChannelItems: keyed archiving of the record.
#include "Service/KelvaroChannelItems.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Registers the record class under its name during static initialization, and writes and reads its
// fields by key. encodeWithCoder and decode must use the same key and type for a field, or it does
// not survive the round trip; their order may differ between the two only because each value is
// looked up by name.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroChannelItems>("KelvaroChannelItems");
}  // namespace

void KelvaroChannelItems::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("num", num_);
    coder.encode("pagenum", pagenum_);
    coder.encode("lists", lists_);
}

std::shared_ptr<KelvaroChannelItems> KelvaroChannelItems::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroChannelItems>();
    record->num_ = coder.decode<int32_t>("num");
    record->pagenum_ = coder.decode<int32_t>("pagenum");
    // The tiles are records themselves, so they are read through the typed helper.
    record->lists_ = KelvaroRecordCoding::decodeRecords<KelvaroRecommendationItem>(coder, "lists");
    return record;
}
