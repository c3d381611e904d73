// KelvaroMediaPLK: one playable episode of a series or issue of a variety show.
// `hashid` keys its history row, its download task and its playback statistics;
// `plk` is resolved into play addresses unless `purl` is played directly; `durl`
// resolves into its download item. Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroJsonReader.h"
#include "platform/foundation/ArchiveRegistry.h"
#include "platform/foundation/Value.h"

class KelvaroMediaPLK : public platform::Archivable {
public:
    // Builds the episode from one object of a "plks" list; nothing when it is no
    // object or a member has the wrong type.
    static std::shared_ptr<KelvaroMediaPLK> initWithJsonDic(const platform::Value& dic);
    // The episodes of a "plks" list in order; empty for no list. A bad entry
    // marks the reader failed.
    static std::vector<std::shared_ptr<KelvaroMediaPLK>> plksWithJsonList(KelvaroJsonReader& r,
                                                                          const platform::Value* plks);
    // The task name of the first of `plks` whose hash id is `hashid`; nothing when
    // none has it (an absent hash id matches nothing).
    static std::optional<std::string> taskNameIn(const std::vector<std::shared_ptr<KelvaroMediaPLK>>& plks,
                                                 const std::optional<std::string>& hashid);
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroMediaPLK> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& mid() const { return mid_; }
    void setMid(std::optional<std::string> v) { mid_ = std::move(v); }
    const std::optional<std::string>& medianame() const { return medianame_; }
    void setMedianame(std::optional<std::string> v) { medianame_ = std::move(v); }
    const std::optional<std::string>& hashid() const { return hashid_; }
    void setHashid(std::optional<std::string> v) { hashid_ = std::move(v); }
    const std::optional<std::string>& taskname() const { return taskname_; }
    void setTaskname(std::optional<std::string> v) { taskname_ = std::move(v); }
    const std::optional<std::string>& plk() const { return plk_; }
    void setPlk(std::optional<std::string> v) { plk_ = std::move(v); }
    const std::optional<std::string>& purl() const { return purl_; }
    void setPurl(std::optional<std::string> v) { purl_ = std::move(v); }
    const std::optional<std::string>& durl() const { return durl_; }
    void setDurl(std::optional<std::string> v) { durl_ = std::move(v); }

private:
    std::optional<std::string> mid_;
    std::optional<std::string> medianame_;
    std::optional<std::string> hashid_;
    std::optional<std::string> taskname_;
    std::optional<std::string> plk_;
    std::optional<std::string> purl_;
    std::optional<std::string> durl_;
};
