// KelvaroMediaMovie: a movie's detail with its one playable item from "pinfos".
#include "Service/KelvaroMediaMovie.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

using namespace platform;

namespace {
// Adds the playable item of a movie to the shared detail fields, for building from an answer and
// for archiving. Each of the reading, encoding and decoding steps runs the base version first and
// then handles the movie's own fields. The registration also names the base class,
// KelvaroMediaCommon.
[[maybe_unused]] const bool registered =
    ArchiveRegistry::shared().registerClass<KelvaroMediaMovie>("KelvaroMediaMovie", "KelvaroMediaCommon");
}  // namespace

std::shared_ptr<KelvaroMediaMovie> KelvaroMediaMovie::initWithJsonDic(const Value& dic) {
    return buildFromJsonDic<KelvaroMediaMovie>(dic);
}

void KelvaroMediaMovie::readJsonDic(KelvaroJsonReader& r, const Value& dic) {
    // Must come before setMid below, since the base reads "mediaid" into the same field and would
    // otherwise overwrite the item's id.
    KelvaroMediaCommon::readJsonDic(r, dic);
    const Value* pinfos = r.object(dic, "pinfos");
    // The playable item's id replaces "mediaid", also when there is no item.
    setMid(pinfos ? r.text(*pinfos, "mid") : std::nullopt);
    // Copied after the replacement, so both ids agree: "mediaid" 7 with an item "mid" of 42 leaves
    // 42 in both, and without "pinfos" both are absent.
    movieid_ = mid();
    if (!pinfos) return;
    hashid_ = r.text(*pinfos, "hashid");
    medianame_ = r.text(*pinfos, "medianame");
    plk_ = r.text(*pinfos, "plk");
    purl_ = r.text(*pinfos, "purl");
    durl_ = r.text(*pinfos, "durl");
}

std::string KelvaroMediaMovie::description() const {
    return "KelvaroMediaMovie: movieid:" + movieid_.value_or("(null)") + ",medianame:" +
           medianame_.value_or("(null)") + ",hashid:" + hashid_.value_or("(null)") + ",plk:" +
           plk_.value_or("(null)");
}

void KelvaroMediaMovie::encodeWithCoder(KeyedArchiver& coder) const {
    KelvaroMediaCommon::encodeWithCoder(coder);
    coder.encode("movieid", movieid_);
    coder.encode("medianame", medianame_);
    coder.encode("hashid", hashid_);
    coder.encode("plk", plk_);
    coder.encode("purl", purl_);
    coder.encode("durl", durl_);
}

std::shared_ptr<KelvaroMediaMovie> KelvaroMediaMovie::decode(KeyedUnarchiver& coder) { return decodeAs<KelvaroMediaMovie>(coder); }

void KelvaroMediaMovie::decodeFields(KeyedUnarchiver& coder) {
    KelvaroMediaCommon::decodeFields(coder);
    // Archived apart from the inherited mid because the setters change each one alone; decoding
    // brings back both values as they were, even if they differ.
    movieid_ = coder.decode<std::optional<std::string>>("movieid");
    medianame_ = coder.decode<std::optional<std::string>>("medianame");
    hashid_ = coder.decode<std::optional<std::string>>("hashid");
    plk_ = coder.decode<std::optional<std::string>>("plk");
    purl_ = coder.decode<std::optional<std::string>>("purl");
    durl_ = coder.decode<std::optional<std::string>>("durl");
}
