// KelvaroComments: keyed archiving of the record.
#include "Service/KelvaroComments.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

namespace {
// Archives one page of comments, with the two counters as plain integers and the comments as a
// nested list of records. Both directions must use the same keys.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroComments>("KelvaroComments");
}  // namespace

void KelvaroComments::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("pagenum", pagenum_);
    coder.encode("num", num_);
    coder.encode("content", content_);
}

std::shared_ptr<KelvaroComments> KelvaroComments::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroComments>();
    record->pagenum_ = coder.decode<int32_t>("pagenum");
    record->num_ = coder.decode<int32_t>("num");
    // The elements are records of their own, so the list goes through decodeRecords with
    // KelvaroComment as element type.
    record->content_ = KelvaroRecordCoding::decodeRecords<KelvaroComment>(coder, "content");
    return record;
}
