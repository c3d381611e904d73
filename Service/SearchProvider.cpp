// SearchProvider: the search-results and search-tip requests.
#include "Service/SearchProvider.h"

#include "platform/foundation/Text.h"

#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroService.h"
#include "Service/SearchProviderProtocol.h"

// Runs two kinds of request, result pages and tips, each with its own parser and callbacks. Both
// use the single delegate of the provider, so a new caller for tips also silences an earlier
// caller still waiting for results. Free text is escaped before it joins the address, so a "&"
// typed by the user cannot begin another parameter.
void SearchProvider::getSearchResultsPageSizeIndexOfPage(const std::string& keyword, int pageSize, int pageIndex) {
    const std::string address = KelvaroService::catalogueServer() + "/search/?" + KelvaroService::kClientQuery +
                                "&key=" + platform::Text::escapeQueryValue(keyword) + "&page=" + std::to_string(pageIndex) +
                                "&pagesize=" + std::to_string(pageSize);
    using P = SearchProviderProtocol;
    runRequest(address, exchangeFor<P>(&P::providerWillGetSearchResults, &KelvaroJSONParser::parseSearchResults,
                                       &P::providerDidGetSearchResults, &P::providerFailGetSearchResults));
}

void SearchProvider::getTipResults(const std::optional<std::string>& text) {
    std::string address = KelvaroService::catalogueServer() + "/search/tip?" + KelvaroService::kClientQuery;
    // An empty text still sends "&key=" with no value; only a missing one leaves the key out.
    if (text) address += "&key=" + platform::Text::escapeQueryValue(*text);
    using P = SearchProviderProtocol;
    runRequest(address, exchangeFor<P>(&P::providerWillGetTipResults, &KelvaroJSONParser::parseSearchTips,
                                       &P::providerDidGetTipResults, &P::providerFailGetTipResults));
}
