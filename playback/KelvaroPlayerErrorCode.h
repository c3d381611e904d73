// KelvaroPlayerErrorCode: the player's process-wide first-buffer error code,
// as the application delegate sets it on life-cycle steps.
#pragma once

#include "core/PlayerPort.h"
#include "playback/KelvaroPlayerViewController.h"

class KelvaroPlayerErrorCode : public PlayerPort {
public:
    void setFirstBufferErrorCode(int code) override { KelvaroPlayerViewController::setFirstBufferErrorCode(code); }
};
