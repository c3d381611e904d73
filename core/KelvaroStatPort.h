// KelvaroStatPort: the statistics beacons the application delegate sends:
// start-up (time in seconds, -1.0 when not measured; success flag; boot type
// 1 plain, 2 from a notification) and exit.
#pragma once

class KelvaroStatPort {
public:
    virtual ~KelvaroStatPort() = default;
    virtual void reportBootStrapOkBtype(float seconds, int ok, int btype) = 0;
    virtual void reportExit() = 0;
};
