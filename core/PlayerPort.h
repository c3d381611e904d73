// PlayerPort: the process-wide first-buffer error code of the player, which
// the application delegate sets on life-cycle steps (-1 on entering the
// foreground, -7 on resigning active).
#pragma once

class PlayerPort {
public:
    virtual ~PlayerPort() = default;
    virtual void setFirstBufferErrorCode(int code) = 0;
};
