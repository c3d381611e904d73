// KelvaroChannelItems: one page of a channel list: its page number, the total
// number of items on the server (`num`) and the page's tiles in answer order.
// Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroRecommendationItem.h"
#include "platform/foundation/ArchiveRegistry.h"

class KelvaroChannelItems : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroChannelItems> decode(platform::KeyedUnarchiver& coder);

    int32_t pagenum() const { return pagenum_; }
    void setPagenum(int32_t v) { pagenum_ = v; }
    int32_t num() const { return num_; }
    void setNum(int32_t v) { num_ = v; }
    const std::vector<std::shared_ptr<KelvaroRecommendationItem>>& lists() const { return lists_; }
    void setLists(std::vector<std::shared_ptr<KelvaroRecommendationItem>> v) { lists_ = std::move(v); }
    std::vector<std::shared_ptr<KelvaroRecommendationItem>>& lists() { return lists_; }

private:
    int32_t pagenum_ = 0;
    int32_t num_ = 0;
    std::vector<std::shared_ptr<KelvaroRecommendationItem>> lists_;
};
