// KelvaroChannelMenu: keyed archiving of the record.
#include "Service/KelvaroChannelMenu.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Registers the menu class during static initialization and archives its single field, the list of
// groups. The groups are archivable records of their own, so a stored menu nests them, and they in
// turn nest their options.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroChannelMenu>("KelvaroChannelMenu");
}  // namespace

void KelvaroChannelMenu::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("menuGroup", menuGroup_);
}

std::shared_ptr<KelvaroChannelMenu> KelvaroChannelMenu::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroChannelMenu>();
    // The key must match the one in encodeWithCoder, and the element type the one menuGroup_
    // holds.
    record->menuGroup_ = KelvaroRecordCoding::decodeRecords<KelvaroChannelMenuGroup>(coder, "menuGroup");
    return record;
}
