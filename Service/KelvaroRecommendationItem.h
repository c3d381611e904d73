// KelvaroRecommendationItem: one tile of a channel page. `purl` is played
// directly when it is not empty; `mpurl` is a play link resolved before playing;
// `tinf` carries the tile's mark before its first "|". Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/AbstractChannelItem.h"
#include "platform/foundation/ArchiveRegistry.h"

class KelvaroRecommendationItem : public AbstractChannelItem, public platform::Archivable {
public:
    std::optional<std::string> mediaIdStr() const override { return mid_; }
    // `tinf` up to its first "|" (the whole text when it has none).
    std::optional<std::string> markStr() const override;
    std::optional<std::string> titleStr() const override { return name_; }
    std::optional<std::string> picUrlStr() const override { return pic_; }
    std::optional<std::string> vinfStr() const override { return vinf_; }
    std::optional<std::string> purlStr() const override { return purl_; }
    std::optional<std::string> mpurlStr() const override { return mpurl_; }

    // "KelvaroRecommendationItem picurl =%@", for logs.
    std::string description() const;

    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroRecommendationItem> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& mid() const { return mid_; }
    void setMid(std::optional<std::string> v) { mid_ = std::move(v); }
    const std::optional<std::string>& pic() const { return pic_; }
    void setPic(std::optional<std::string> v) { pic_ = std::move(v); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    const std::optional<std::string>& tinf() const { return tinf_; }
    void setTinf(std::optional<std::string> v) { tinf_ = std::move(v); }
    const std::optional<std::string>& vinf() const { return vinf_; }
    void setVinf(std::optional<std::string> v) { vinf_ = std::move(v); }
    const std::optional<std::string>& purl() const { return purl_; }
    void setPurl(std::optional<std::string> v) { purl_ = std::move(v); }
    const std::optional<std::string>& mpurl() const { return mpurl_; }
    void setMpurl(std::optional<std::string> v) { mpurl_ = std::move(v); }

private:
    std::optional<std::string> mid_;
    std::optional<std::string> pic_;
    std::optional<std::string> name_;
    std::optional<std::string> tinf_;
    std::optional<std::string> vinf_;
    std::optional<std::string> purl_;
    std::optional<std::string> mpurl_;
};
