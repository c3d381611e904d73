// ChannelDataCacheStandIn: the catalogue cache until it exists: it holds no
// entries, so none has expired.
#pragma once

#include "core/ChannelDataCachePort.h"

class ChannelDataCacheStandIn : public ChannelDataCachePort {
public:
    void requestTimeoutChannelData() override {}
    void requestTimeoutHotTips() override {}
    void requestTimeoutRankList() override {}
    void requestTimeoutFilterData() override {}
};
