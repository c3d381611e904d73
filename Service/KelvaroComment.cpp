// KelvaroComment: keyed archiving of the record.
#include "Service/KelvaroComment.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Saves a comment record to a keyed archive and rebuilds it from one. The initialiser registers
// the class under its name during static initialisation; nothing reads the constant itself, hence
// maybe_unused. encodeWithCoder and decode share only the key texts, so a key changed in one must
// change in the other.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroComment>("KelvaroComment");
}  // namespace

void KelvaroComment::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("uhpic", uhpic_);
    coder.encode("uname", uname_);
    coder.encode("score", score_);
    coder.encode("ctime", ctime_);
    coder.encode("content", content_);
    coder.encode("stars", stars_);
}

std::shared_ptr<KelvaroComment> KelvaroComment::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroComment>();
    // Fields are read as optionals, the type they are stored in, so no placeholder text is needed.
    record->uhpic_ = coder.decode<std::optional<std::string>>("uhpic");
    record->uname_ = coder.decode<std::optional<std::string>>("uname");
    record->score_ = coder.decode<std::optional<std::string>>("score");
    record->ctime_ = coder.decode<std::optional<std::string>>("ctime");
    record->content_ = coder.decode<std::optional<std::string>>("content");
    record->stars_ = coder.decode<std::optional<std::string>>("stars");
    return record;
}
