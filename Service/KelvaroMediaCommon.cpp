// KelvaroMediaCommon: the base detail fields read from the detail object, and
// the list joining they use.
#include "Service/KelvaroMediaCommon.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

using namespace platform;

namespace {

// Fills the detail fields that all media kinds share and moves them to and from a keyed archive.
// Building runs through buildFromJsonDic, which creates the record, hands one reader to the
// virtual readJsonDic and drops the record if that reader failed; decoding takes the same path
// through the virtual decodeFields. A derived kind adds its own fields by overriding these hooks
// and calling the base version. The constant below exists for its initializer, which registers the
// class name for archiving.
[[maybe_unused]] const bool registered =
    ArchiveRegistry::shared().registerClass<KelvaroMediaCommon>("KelvaroMediaCommon");

// Keeps an absent list apart from an empty one: absent stays absent, while an empty list makes the
// join return nothing, which value_or turns into an empty string. With "/" the names A and B give
// "A/B".
std::optional<std::string> joined(const std::optional<std::vector<std::string>>& names, const std::string& sep) {
    if (!names) return std::nullopt;
    return KelvaroMediaCommon::componentsInArrayWithJoinedStringFromIndexToIndex(*names, sep, 0, names->size())
        .value_or(std::string());
}

}  // namespace

KelvaroMediaCommon::~KelvaroMediaCommon() = default;

std::shared_ptr<KelvaroMediaCommon> KelvaroMediaCommon::initWithJsonDic(const Value& dic) {
    return buildFromJsonDic<KelvaroMediaCommon>(dic);
}

void KelvaroMediaCommon::readJsonDic(KelvaroJsonReader& r, const Value& dic) {
    if (!r.requireObject(dic)) return;
    name_ = r.text(dic, "name");
    // The key differs from the field here: "mediaid" in the answer becomes mid_, which is archived
    // as "mid". A movie overwrites this value afterwards.
    mid_ = r.text(dic, "mediaid");
    mtype_ = r.text(dic, "mtype");
    karma_ = r.text(dic, "karma");
    votenum_ = r.text(dic, "votenum");
    // Cast names are parted by a slash, the three lists below by a blank. Only the joined text is
    // kept, so a name that itself holds the separator can't be told apart later.
    lactor_ = joined(r.textList(dic, "lactor"), "/");
    compere_ = joined(r.textList(dic, "compere"), " ");
    director_ = joined(r.textList(dic, "director"), " ");
    cates_ = joined(r.textList(dic, "cates"), " ");
    rinfo_ = r.text(dic, "rinfo");
    plots_ = r.text(dic, "plots");
    stars_ = r.text(dic, "stars");
    picture_ = r.text(dic, "picture");
    behind_ = r.text(dic, "behind");
}

std::optional<std::string> KelvaroMediaCommon::componentsInArrayWithJoinedStringFromIndexToIndex(
    const std::vector<std::string>& array, const std::string& joined, size_t from, size_t to) {
    // Also covers an empty array, where even index 0 is out of range. An empty range that starts
    // inside the array passes and gives an empty string instead.
    if (from >= array.size()) return std::nullopt;
    std::string out;
    for (size_t i = from; i < to && i < array.size(); ++i) {
        // Compares with `from`, not 0, so a range starting later gets no leading separator: three
        // items with from 1 and to 9 give items 1 and 2 with one separator between.
        if (i > from) out += joined;
        out += array[i];
    }
    return out;
}

std::string KelvaroMediaCommon::description() const {
    return "mname[" + name_.value_or("(null)") + "],picture[" + picture_.value_or("(null)") + "],director[" +
           director_.value_or("(null)") + "]";
}

// These keys must stay equal to those in decodeFields, and a new field has to be added in both
// places or it is lost on restoring.
void KelvaroMediaCommon::encodeWithCoder(KeyedArchiver& coder) const {
    coder.encode("mid", mid_);
    coder.encode("mtype", mtype_);
    coder.encode("name", name_);
    coder.encode("picture", picture_);
    coder.encode("karma", karma_);
    coder.encode("votenum", votenum_);
    coder.encode("lactor", lactor_);
    coder.encode("compere", compere_);
    coder.encode("director", director_);
    coder.encode("cates", cates_);
    coder.encode("rinfo", rinfo_);
    coder.encode("plots", plots_);
    coder.encode("stars", stars_);
    coder.encode("behind", behind_);
}

std::shared_ptr<KelvaroMediaCommon> KelvaroMediaCommon::decode(KeyedUnarchiver& coder) {
    return decodeAs<KelvaroMediaCommon>(coder);
}

void KelvaroMediaCommon::decodeFields(KeyedUnarchiver& coder) {
    mid_ = coder.decode<std::optional<std::string>>("mid");
    mtype_ = coder.decode<std::optional<std::string>>("mtype");
    name_ = coder.decode<std::optional<std::string>>("name");
    picture_ = coder.decode<std::optional<std::string>>("picture");
    karma_ = coder.decode<std::optional<std::string>>("karma");
    votenum_ = coder.decode<std::optional<std::string>>("votenum");
    lactor_ = coder.decode<std::optional<std::string>>("lactor");
    compere_ = coder.decode<std::optional<std::string>>("compere");
    director_ = coder.decode<std::optional<std::string>>("director");
    cates_ = coder.decode<std::optional<std::string>>("cates");
    rinfo_ = coder.decode<std::optional<std::string>>("rinfo");
    plots_ = coder.decode<std::optional<std::string>>("plots");
    stars_ = coder.decode<std::optional<std::string>>("stars");
    behind_ = coder.decode<std::optional<std::string>>("behind");
}
