// KelvaroStatStandIn: the statistics beacons until they exist: nothing is sent.
#pragma once

#include "core/KelvaroStatPort.h"

class KelvaroStatStandIn : public KelvaroStatPort {
public:
    void reportBootStrapOkBtype(float seconds, int ok, int btype) override { (void)seconds; (void)ok; (void)btype; }
    void reportExit() override {}
};
