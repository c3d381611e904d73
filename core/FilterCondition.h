// FilterCondition: the process's one holder of the filter dictionary last
// opened from the filter history, and its condition text for the
// media-category beacon. Main-thread object.
#pragma once

#include <memory>
#include <string>

#include "platform/foundation/Value.h"

class FilterCondition {
public:
    static std::shared_ptr<FilterCondition> shareInstance();

    const platform::Value& filterDic() const { return filterDic_; }
    void setFilterDic(platform::Value filterDic) { filterDic_ = std::move(filterDic); }

    // "key-value" pairs joined by "_", in the dictionary's order, leaving out
    // "pagesize", "page" and "type"; empty when no pair remains.
    std::string filterCondition() const;

private:
    platform::Value filterDic_ = platform::Value::object();
};
