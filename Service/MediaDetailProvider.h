// MediaDetailProvider: the provider of media-detail requests ("DETAIL_KEY"):
// one media item's detail by its id from "/media/", answered to a
// MediaDetailProviderProtocol with a movie, series or variety record.
#pragma once

#include <string>

#include "Service/ProviderBase.h"

class MediaDetailProvider : public ProviderBase {
public:
    // The detail of the media id (used as given), for the current delegate.
    void getMediaDetailViaMediaID(const std::string& mediaId);
};
