// FilterCondition: the process's one holder of the filter dictionary last
// opened from the filter history (the very dictionary the opened channel list
// keeps changing), and its condition text for the media-category beacon.
// Main-thread object.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class FilterCondition {
public:
    static std::shared_ptr<FilterCondition> shareInstance();

    const platform::Value& filterDic() const { return *filterDic_; }
    // Holds the dictionary itself: changes its owner makes later show in the
    // condition text. A null dictionary reads as an empty one.
    void setFilterDic(std::shared_ptr<const platform::Value> filterDic);
    void setFilterDic(platform::Value filterDic);

    // "key-value" pairs joined by "_", in the dictionary's order, leaving out
    // "pagesize", "page" and "type"; empty when no pair remains.
    std::string filterCondition() const;

private:
    std::shared_ptr<const platform::Value> filterDic_ = std::make_shared<const platform::Value>(platform::Value::object());
};
