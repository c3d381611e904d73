// KelvaroChannelMenuGroup: keyed archiving of the record.
#include "Service/KelvaroChannelMenuGroup.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Registers the group class during static initialization and archives two optional texts, a list
// of option records and an optional map of such lists. Each of the four keys appears once in
// encodeWithCoder and once in decode, and the two sides have to change together.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroChannelMenuGroup>("KelvaroChannelMenuGroup");
}  // namespace

void KelvaroChannelMenuGroup::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("type_title", type_title_);
    coder.encode("type_key", type_key_);
    coder.encode("list", list_);
    coder.encode("region_cate_mapping", region_cate_mapping_);
}

std::shared_ptr<KelvaroChannelMenuGroup> KelvaroChannelMenuGroup::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroChannelMenuGroup>();
    // Decoding as an optional matches the field, which can hold no text at all.
    record->type_title_ = coder.decode<std::optional<std::string>>("type_title");
    record->type_key_ = coder.decode<std::optional<std::string>>("type_key");
    record->list_ = KelvaroRecordCoding::decodeRecords<KelvaroChannelMenuItem>(coder, "list");
    // The mapping is a map of record lists, one level deeper than list_, so it needs its own
    // helper.
    record->region_cate_mapping_ = KelvaroRecordCoding::decodeRecordLists<KelvaroChannelMenuItem>(coder, "region_cate_mapping");
    return record;
}
