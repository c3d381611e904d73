// Fuzz target: every catalogue answer parser over the same body.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Service/KelvaroJSONParser.h"

// Feeds one fuzzer input, as a single response body, to each parser in turn and drops the results,
// so a finding shows up only as a crash, an uncaught exception or a sanitizer report.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // The explicit size keeps zero bytes inside the body instead of ending it there.
    const KelvaroJSONParser::Body body = std::string(reinterpret_cast<const char*>(data), size);
    using P = KelvaroJSONParser;
    P::payloadOfResponse(body);
    P::parseKelvaroFocusFromResponse(body);
    P::parseKelvaroCommentsItems(body);
    P::parseKelvaroRecommendationFromResponse(body);
    P::parseKelvaroMediaFromResponse(body);
    P::parseKelvaroChannelItems(body);
    P::parseKelvaroChannelMenu(body);
    P::parseSearchTips(body);
    P::parseSearchResults(body);
    P::parsePlayOrDownloadUrls(body);
    P::parseUpdateSoftWareUrl(body);
    P::parseFeedBackUrl(body);
    P::parseRank(body);
    P::parseKelvaroDownloadItem(body);
    P::parseMovieStillsFromResponse(body);
    return 0;
}
