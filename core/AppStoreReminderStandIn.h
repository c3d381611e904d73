// AppStoreReminderStandIn: the rating reminder until it exists: never due, so
// no rating alert is shown.
#pragma once

#include "core/AppStoreReminderPort.h"

class AppStoreReminderStandIn : public AppStoreReminderPort {
public:
    bool isNeedForScoring() const override { return false; }
};
