// KelvaroMediaTV: a series' language versions from "pinfos"."sort" and
// "pinfos"."content", and the task-name lookup over one version.
#include "Service/KelvaroMediaTV.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

using namespace platform;

namespace {
// Builds a series' language versions with their episodes, archives them after the shared fields,
// and looks up task names within one version. The versions follow the order of "sort", and that
// order is what the index in the lookup refers to. One reader passes through all levels, so a
// wrong type in a single episode makes buildFromJsonDic return null for the whole series.
[[maybe_unused]] const bool registered =
    ArchiveRegistry::shared().registerClass<KelvaroMediaTV>("KelvaroMediaTV", "KelvaroMediaCommon");
}  // namespace

std::shared_ptr<KelvaroMediaTV> KelvaroMediaTV::initWithJsonDic(const Value& dic) {
    return buildFromJsonDic<KelvaroMediaTV>(dic);
}

void KelvaroMediaTV::readJsonDic(KelvaroJsonReader& r, const Value& dic) {
    KelvaroMediaCommon::readJsonDic(r, dic);
    mediaLangsArr_.clear();
    const Value* pinfos = r.object(dic, "pinfos");
    if (!pinfos) return;
    auto sort = r.textList(*pinfos, "sort");
    const Value* content = r.object(*pinfos, "content");
    // Read once from "content" and copied into each version below, as it belongs to the series and
    // not to one language.
    std::optional<std::string> uinfo = content ? r.text(*content, "uinfo") : std::nullopt;
    // "sort" decides which versions exist: without it there are none, even if "content" holds
    // episodes.
    if (!sort) return;
    for (const std::string& langname : *sort) {
        auto lang = std::make_shared<KelvaroMediaLang>();
        lang->setLangname(langname);
        lang->setUinfo(uinfo);
        // A name with no object in "content" still gets an entry, with no episodes, which keeps
        // the indexes in step with "sort": for A and B with only B found, B stays at index 1.
        const Value* version = content ? r.object(*content, langname) : nullptr;
        lang->setPlksArr(KelvaroMediaPLK::plksWithJsonList(r, version ? r.list(*version, "plks") : nullptr));
        mediaLangsArr_.push_back(std::move(lang));
    }
}

std::optional<std::string> KelvaroMediaTV::taskNameIndexOfLang(const std::optional<std::string>& hashid,
                                                               size_t indexOfLang) const {
    // The range test must come first, as the second test reads the element. The null test matters
    // because setMediaLangsArr accepts null entries.
    if (indexOfLang >= mediaLangsArr_.size() || !mediaLangsArr_[indexOfLang]) return std::nullopt;
    return KelvaroMediaPLK::taskNameIn(mediaLangsArr_[indexOfLang]->plksArr(), hashid);
}

void KelvaroMediaTV::encodeWithCoder(KeyedArchiver& coder) const {
    KelvaroMediaCommon::encodeWithCoder(coder);
    coder.encode("mediaLangsArr", mediaLangsArr_);
}

std::shared_ptr<KelvaroMediaTV> KelvaroMediaTV::decode(KeyedUnarchiver& coder) { return decodeAs<KelvaroMediaTV>(coder); }

void KelvaroMediaTV::decodeFields(KeyedUnarchiver& coder) {
    KelvaroMediaCommon::decodeFields(coder);
    mediaLangsArr_ = KelvaroRecordCoding::decodeRecords<KelvaroMediaLang>(coder, "mediaLangsArr");
}
