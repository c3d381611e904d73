// ChannelDataCachePort: what the application delegate asks of the catalogue
// cache: re-request the entries of each kind whose lifetime has run out.
#pragma once

class ChannelDataCachePort {
public:
    virtual ~ChannelDataCachePort() = default;
    virtual void requestTimeoutChannelData() = 0;
    virtual void requestTimeoutHotTips() = 0;
    virtual void requestTimeoutRankList() = 0;
    virtual void requestTimeoutFilterData() = 0;
};
