// KelvaroRecommendationItem: the tile's mark and its log text.
#include "Service/KelvaroRecommendationItem.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

// An unset tinf_ gives nothing, while a set one always gives a text, possibly an empty one: "HD|x"
// gives "HD", "HD" gives "HD" and "|x" gives "".
std::optional<std::string> KelvaroRecommendationItem::markStr() const {
    if (!tinf_) return std::nullopt;
    // Without a "|", find returns npos, and substr accepts that as a length reaching to the end of
    // the text.
    return tinf_->substr(0, tinf_->find('|'));
}

std::string KelvaroRecommendationItem::description() const {
    // An unset picture address is logged as "(null)", so it can be told apart from an empty one.
    return "KelvaroRecommendationItem picurl =" + pic_.value_or("(null)");
}

namespace {
// Static initialization runs this registration; the constant itself is not read.
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroRecommendationItem>("KelvaroRecommendationItem");
}  // namespace

// All seven texts are written, set or not, under the keys that decode reads back.
void KelvaroRecommendationItem::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("mid", mid_);
    coder.encode("pic", pic_);
    coder.encode("name", name_);
    coder.encode("tinf", tinf_);
    coder.encode("vinf", vinf_);
    coder.encode("purl", purl_);
    coder.encode("mpurl", mpurl_);
}

// Each field is read as an optional text, matching the type that encodeWithCoder passes in, so an
// unset field needs no special case here.
std::shared_ptr<KelvaroRecommendationItem> KelvaroRecommendationItem::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroRecommendationItem>();
    record->mid_ = coder.decode<std::optional<std::string>>("mid");
    record->pic_ = coder.decode<std::optional<std::string>>("pic");
    record->name_ = coder.decode<std::optional<std::string>>("name");
    record->tinf_ = coder.decode<std::optional<std::string>>("tinf");
    record->vinf_ = coder.decode<std::optional<std::string>>("vinf");
    record->purl_ = coder.decode<std::optional<std::string>>("purl");
    record->mpurl_ = coder.decode<std::optional<std::string>>("mpurl");
    return record;
}
