// PlayerStandIn: the player's first-buffer error code until the player
// exists: the code is kept and read by nobody.
#pragma once

#include "core/PlayerPort.h"

class PlayerStandIn : public PlayerPort {
public:
    void setFirstBufferErrorCode(int code) override { firstBufferErrorCode_ = code; }
    int firstBufferErrorCode() const { return firstBufferErrorCode_; }

private:
    int firstBufferErrorCode_ = -1;
};
