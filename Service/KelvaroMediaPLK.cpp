// KelvaroMediaPLK: one episode or issue read from an entry of a "plks" list.
#include "Service/KelvaroMediaPLK.h"

#include "Service/KelvaroRecordCoding.h"
#include "platform/foundation/KeyedArchiver.h"

using namespace platform;

// Reads playable episodes from list entries, finds a task name by hash id, and archives the
// episode record. A single entry is read with a reader of its own and yields either a complete
// record or null. The list version calls it for each entry and passes a failure on to the caller's
// reader, so that the record being built around the list can be rejected too.
std::shared_ptr<KelvaroMediaPLK> KelvaroMediaPLK::initWithJsonDic(const Value& dic) {
    KelvaroJsonReader r;
    auto plk = std::make_shared<KelvaroMediaPLK>();
    if (!r.requireObject(dic)) return nullptr;
    plk->mid_ = r.text(dic, "mid");
    plk->taskname_ = r.text(dic, "taskname");
    plk->medianame_ = r.text(dic, "medianame");
    plk->plk_ = r.text(dic, "plk");
    plk->hashid_ = r.text(dic, "hashid");
    plk->purl_ = r.text(dic, "purl");
    plk->durl_ = r.text(dic, "durl");
    if (!r.ok()) return nullptr;
    return plk;
}

std::vector<std::shared_ptr<KelvaroMediaPLK>> KelvaroMediaPLK::plksWithJsonList(KelvaroJsonReader& r, const Value* plks) {
    std::vector<std::shared_ptr<KelvaroMediaPLK>> out;
    if (!plks) return out;
    for (const Value& e : *plks) {
        // The entry's reader is local to initWithJsonDic, so its failure doesn't reach `r` by
        // itself; the null result is the only sign of it.
        auto plk = initWithJsonDic(e);
        if (!plk) {
            r.fail();
            // One bad entry discards the whole list: if the second of three fails, the first is
            // dropped and the third isn't read.
            return {};
        }
        out.push_back(std::move(plk));
    }
    return out;
}

std::optional<std::string> KelvaroMediaPLK::taskNameIn(const std::vector<std::shared_ptr<KelvaroMediaPLK>>& plks,
                                                       const std::optional<std::string>& hashid) {
    // Needed because two empty optionals compare equal: without it, an absent id would match the
    // first episode that has no hash id.
    if (!hashid) return std::nullopt;
    for (const auto& plk : plks) {
        // Null entries are skipped. The first match ends the search even if its task name is
        // absent, so an empty result doesn't prove that the id is missing from the list.
        if (plk && plk->hashid_ == hashid) return plk->taskname_;
    }
    return std::nullopt;
}

namespace {
[[maybe_unused]] const bool registered =
    platform::ArchiveRegistry::shared().registerClass<KelvaroMediaPLK>("KelvaroMediaPLK");
}  // namespace

// The keys must match those in decode; their order follows neither the reads from the answer nor
// the list of setters.
void KelvaroMediaPLK::encodeWithCoder(platform::KeyedArchiver& coder) const {
    coder.encode("mid", mid_);
    coder.encode("medianame", medianame_);
    coder.encode("hashid", hashid_);
    coder.encode("taskname", taskname_);
    coder.encode("plk", plk_);
    coder.encode("purl", purl_);
    coder.encode("durl", durl_);
}

std::shared_ptr<KelvaroMediaPLK> KelvaroMediaPLK::decode(platform::KeyedUnarchiver& coder) {
    auto record = std::make_shared<KelvaroMediaPLK>();
    record->mid_ = coder.decode<std::optional<std::string>>("mid");
    record->medianame_ = coder.decode<std::optional<std::string>>("medianame");
    record->hashid_ = coder.decode<std::optional<std::string>>("hashid");
    record->taskname_ = coder.decode<std::optional<std::string>>("taskname");
    record->plk_ = coder.decode<std::optional<std::string>>("plk");
    record->purl_ = coder.decode<std::optional<std::string>>("purl");
    record->durl_ = coder.decode<std::optional<std::string>>("durl");
    return record;
}
