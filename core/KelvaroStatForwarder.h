// KelvaroStatForwarder: the application delegate's beacons as KelvaroStat
// sends them: start-up and exit go out to the statistics server.
#pragma once

#include "core/KelvaroStat.h"
#include "core/KelvaroStatPort.h"

class KelvaroStatForwarder : public KelvaroStatPort {
public:
    void reportBootStrapOkBtype(float seconds, int ok, int btype) override {
        KelvaroStat::reportBootStrapOkBtype(seconds, ok, btype);
    }
    void reportExit() override { KelvaroStat::reportExit(); }
};
