// Fuzz target: a stills answer as the detail pages read it, from the body's
// parse to the picture lists and the total.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Service/KelvaroJSONParser.h"
#include "detail/MediaDetailParts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const KelvaroJSONParser::Body body = std::string(reinterpret_cast<const char*>(data), size);
    std::vector<std::string> small, big;
    MediaDetailParts::readStillsPage(KelvaroJSONParser::parseMovieStillsFromResponse(body), small, big);
    return 0;
}
