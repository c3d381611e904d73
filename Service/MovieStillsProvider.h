// MovieStillsProvider: the provider of stills-page requests ("STILLS_KEY"):
// "/picture/" asking 100 stills a page of the kind "still" for a media id,
// answered to a MovieStillsProviderProtocol with the page as it comes.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class MovieStillsProvider : public ProviderBase {
public:
    // The stills page (page as text, both used as given), for the current delegate.
    void getMovieStillsByMediaIDAndPage(const std::string& mediaId, const std::string& page);
};
