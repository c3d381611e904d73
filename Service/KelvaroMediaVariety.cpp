// KelvaroMediaVariety: a variety show's issues from "pinfos", and the task-name
// lookup over them.
#include "Service/KelvaroMediaVariety.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

using namespace platform;

namespace {
// Registration is a side effect of initializing this constant during static initialization.
// Nothing reads the value, which is why it is marked as possibly unused.
[[maybe_unused]] const bool registered =
    ArchiveRegistry::shared().registerClass<KelvaroMediaVariety>("KelvaroMediaVariety", "KelvaroMediaCommon");
}  // namespace

std::shared_ptr<KelvaroMediaVariety> KelvaroMediaVariety::initWithJsonDic(const Value& dic) {
    return buildFromJsonDic<KelvaroMediaVariety>(dic);
}

// The base class reads the shared members first. The issue list is emptied before the lookup of
// "pinfos", so an answer without that object leaves no issues behind from an earlier read.
void KelvaroMediaVariety::readJsonDic(KelvaroJsonReader& r, const Value& dic) {
    KelvaroMediaCommon::readJsonDic(r, dic);
    plksArr_.clear();
    const Value* pinfos = r.object(dic, "pinfos");
    if (!pinfos) return;
    userInfo_ = r.text(*pinfos, "uinfo");
    plksArr_ = KelvaroMediaPLK::plksWithJsonList(r, r.list(*pinfos, "plks"));
}

std::optional<std::string> KelvaroMediaVariety::taskName(const std::optional<std::string>& hashid) const {
    return KelvaroMediaPLK::taskNameIn(plksArr_, hashid);
}

// The two keys written here must stay the same as those in decodeFields, and both methods handle
// the base class's fields first.
void KelvaroMediaVariety::encodeWithCoder(KeyedArchiver& coder) const {
    KelvaroMediaCommon::encodeWithCoder(coder);
    coder.encode("userInfo", userInfo_);
    coder.encode("plksArr", plksArr_);
}

std::shared_ptr<KelvaroMediaVariety> KelvaroMediaVariety::decode(KeyedUnarchiver& coder) { return decodeAs<KelvaroMediaVariety>(coder); }

void KelvaroMediaVariety::decodeFields(KeyedUnarchiver& coder) {
    KelvaroMediaCommon::decodeFields(coder);
    userInfo_ = coder.decode<std::optional<std::string>>("userInfo");
    // decodeRecords fails the archive on a null element and returns an empty list, so code that
    // walks plksArr_ after decoding meets no null issue.
    plksArr_ = KelvaroRecordCoding::decodeRecords<KelvaroMediaPLK>(coder, "plksArr");
}
