// The timing of a screen change (push, pop, modal presentation): the views
// change at once, and the finishing step (the "did" appearance callbacks, the
// removal of the old view) runs after kDuration on the main loop when the
// change is animated, or before start() returns when it is not. Starting a new
// change first finishes one still running. Owned by the controller whose
// changes it times; destroying it drops a pending finish.
#pragma once

#include <functional>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenMotion.h"

namespace platform {

class Transition {
public:
    static constexpr double kDuration = 0.35;

    void start(bool animated, std::function<void()> finish);
    // Runs a pending finish now.
    void finishNow();
    bool isRunning() const { return static_cast<bool>(finish_); }

private:
    std::function<void()> finish_;
    Timer timer_;
    ScreenMotion::Token moving_;
};

}  // namespace platform
