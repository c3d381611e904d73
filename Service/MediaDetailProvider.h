// MediaDetailProvider: the provider of media-detail requests ("DETAIL_KEY"), one
// media item's detail by its id, answered to a MediaDetailProviderProtocol.
#pragma once

#include "Service/ProviderBase.h"

class MediaDetailProvider : public ProviderBase {};
