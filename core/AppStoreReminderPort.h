// AppStoreReminderPort: the rating reminder as the application delegate uses
// it: the delegate of every rating alert (its button handler records the
// user's choice), the question whether the reminder is enabled and due, and
// whether the user has never been asked (the player offers the rating after a
// long play then too).
#pragma once

#include "platform/ui/AlertViewDelegate.h"

class AppStoreReminderPort : public platform::AlertViewDelegate {
public:
    virtual bool isNeedForScoring() const = 0;
    virtual bool isNeverScored() const { return false; }
};
