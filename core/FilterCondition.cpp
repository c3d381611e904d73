// FilterCondition: the shared instance and the condition text.
#include "core/FilterCondition.h"

using namespace platform;

std::shared_ptr<FilterCondition> FilterCondition::shareInstance() {
    static const std::shared_ptr<FilterCondition> instance = std::make_shared<FilterCondition>();
    return instance;
}

void FilterCondition::setFilterDic(std::shared_ptr<const Value> filterDic) {
    // Null is replaced because filterDic() and filterCondition() dereference the pointer
    // unchecked; it must never be null.
    filterDic_ = filterDic ? std::move(filterDic) : std::make_shared<const Value>(Value::object());
}

void FilterCondition::setFilterDic(Value filterDic) { filterDic_ = std::make_shared<const Value>(std::move(filterDic)); }

std::string FilterCondition::filterCondition() const {
    std::string text;
    if (!filterDic_->is_object()) return text;
    bool first = true;
    for (const auto& [key, entry] : filterDic_->items()) {
        if (key == "pagesize" || key == "page" || key == "type") continue;
        // For the keys type, area and year in that order, type is skipped, area gets no separator
        // because first is still true, and year gets "_", giving "area-..._year-...".
        text += (first ? "" : "_") + key + "-" + value::describe(entry);
        first = false;
    }
    return text;
}
