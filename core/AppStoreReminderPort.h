// AppStoreReminderPort: the rating reminder as the application delegate uses
// it: the delegate of every rating alert (its button handler records the
// user's choice) and the question whether the reminder is enabled and due.
#pragma once

#include "platform/ui/AlertViewDelegate.h"

class AppStoreReminderPort : public platform::AlertViewDelegate {
public:
    virtual bool isNeedForScoring() const = 0;
};
