// KelvaroRecommendationChannel: a titled list of tiles from the recommendation
// answer (nothing asks for that answer today).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroRecommendationItem.h"

class KelvaroRecommendationChannel {
public:
    const std::optional<std::string>& type_title() const { return type_title_; }
    void setType_title(std::optional<std::string> v) { type_title_ = std::move(v); }
    const std::vector<std::shared_ptr<KelvaroRecommendationItem>>& media_list() const { return media_list_; }
    void setMedia_list(std::vector<std::shared_ptr<KelvaroRecommendationItem>> v) { media_list_ = std::move(v); }

private:
    std::optional<std::string> type_title_;
    std::vector<std::shared_ptr<KelvaroRecommendationItem>> media_list_;
};
