// BackToChannelViewDelegate: the opener of a player screen, told when the
// user dismisses one of the player's failure alerts, just before the player
// closes.
#pragma once

class BackToChannelViewDelegate {
public:
    virtual ~BackToChannelViewDelegate() = default;
    virtual void backToChannelView() = 0;
};
