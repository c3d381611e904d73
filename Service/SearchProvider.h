// SearchProvider: the provider of search results and type-ahead tips
// ("SEARCH_KEY"; one caller slot for both), answered to a
// SearchProviderProtocol. The keyword and the tip text are free text: each
// is escaped as one query value.
#pragma once

#include <optional>
#include <string>

#include "Service/ProviderBase.h"

class SearchProvider : public ProviderBase {
public:
    // One page of results for the keyword ("page" and "pagesize" as given).
    void getSearchResultsPageSizeIndexOfPage(const std::string& keyword, int pageSize, int pageIndex);
    // The tips for the text; without a text the request has no "key" at all.
    void getTipResults(const std::optional<std::string>& text);
};
