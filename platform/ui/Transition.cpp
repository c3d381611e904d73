// Deferred finishing of animated screen changes.
#include "platform/ui/Transition.h"

#include <utility>

namespace platform {

// Holds at most one pending finish, run by the timer, by finishNow() or by the next start(),
// whichever comes first.
void Transition::start(bool animated, std::function<void()> finish) {
    finishNow();
    if (!animated) {
        if (finish) finish();
        return;
    }
    finish_ = std::move(finish);
    moving_ = ScreenMotion::begin();
    timer_ = RunLoop::main().after(kDuration, [this] { finishNow(); });
}

void Transition::finishNow() {
    timer_.cancel();
    moving_.reset();
    // Taken out and cleared before the call, so a finish that itself calls start() neither runs
    // twice nor wipes the new one.
    auto finish = std::move(finish_);
    finish_ = nullptr;
    if (finish) finish();
}

}  // namespace platform
