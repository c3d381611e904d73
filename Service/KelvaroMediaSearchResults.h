// KelvaroMediaSearchResults: one page of search results: `num` (the total number
// of hits on the server), `pagenum` and the page's hits in answer order.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroMediaSearchResultItem.h"

class KelvaroMediaSearchResults {
public:
    int32_t num() const { return num_; }
    void setNum(int32_t v) { num_ = v; }
    int32_t pagenum() const { return pagenum_; }
    void setPagenum(int32_t v) { pagenum_ = v; }
    const std::vector<std::shared_ptr<KelvaroMediaSearchResultItem>>& lists() const { return lists_; }
    void setLists(std::vector<std::shared_ptr<KelvaroMediaSearchResultItem>> v) { lists_ = std::move(v); }
    std::vector<std::shared_ptr<KelvaroMediaSearchResultItem>>& lists() { return lists_; }

private:
    int32_t num_ = 0;
    int32_t pagenum_ = 0;
    std::vector<std::shared_ptr<KelvaroMediaSearchResultItem>> lists_;
};
