// KelvaroChannelMenuItem: keyed archiving of the record.
#include "Service/KelvaroChannelMenuItem.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Registers the option class during static initialization and archives its two optional texts.
// This is the innermost record of a stored menu: menu, group, option. Renaming a key here leaves
// options in existing archives without that text under the new name.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroChannelMenuItem>("KelvaroChannelMenuItem");
}  // namespace

void KelvaroChannelMenuItem::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("key", key_);
    coder.encode("title", title_);
}

std::shared_ptr<KelvaroChannelMenuItem> KelvaroChannelMenuItem::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroChannelMenuItem>();
    // Both texts are read as optionals, so an option can carry a caption without a key.
    record->key_ = coder.decode<std::optional<std::string>>("key");
    record->title_ = coder.decode<std::optional<std::string>>("title");
    return record;
}
