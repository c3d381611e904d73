// KelvaroMediaLang: keyed archiving of the record.
#include "Service/KelvaroMediaLang.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Archives one language version together with its nested episode records and restores it. Both
// directions must use the same three keys.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroMediaLang>("KelvaroMediaLang");
}  // namespace

void KelvaroMediaLang::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("langname", langname_);
    coder.encode("plksArr", plksArr_);
    coder.encode("uinfo", uinfo_);
}

std::shared_ptr<KelvaroMediaLang> KelvaroMediaLang::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroMediaLang>();
    record->langname_ = coder.decode<std::optional<std::string>>("langname");
    // The episodes are records of their own, so the list goes through the shared record helper,
    // while the two text fields are decoded directly.
    record->plksArr_ = KelvaroRecordCoding::decodeRecords<KelvaroMediaPLK>(coder, "plksArr");
    record->uinfo_ = coder.decode<std::optional<std::string>>("uinfo");
    return record;
}
