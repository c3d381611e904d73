// Block and begin/commit animations: the record and the end-of-animation calls
// on the main loop.
#include "platform/ui/Animation.h"

#include <algorithm>
#include <cmath>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenMotion.h"

namespace platform {

namespace {

// Keeps two lists behind the static Animation calls: finished records and a stack of begin/commit
// animations still open. A block animation is recorded, runs its changes at once and queues its
// completion on the main loop. A begin/commit animation collects its settings in the top stack
// entry until commitAnimations() pops it, records it and queues the did-stop call. Setters called
// with nothing open do nothing.
struct Open {
    Animation::Record record;
    std::weak_ptr<const void> delegate;
    bool hasDelegate = false;
    Animation::DidStop didStop;
};

struct State {
    std::vector<Animation::Record> records;
    std::vector<Open> open;
};

State& state() {
    static State s;
    return s;
}

// NaN, infinite and negative times become 0, so the loop is given only finite, non-negative
// delays.
double seconds(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

ViewAnimationCurve curveOf(unsigned options) {
    // The curve sits in bits 16 to 19: 2 << 16 shifts back to 2, EaseOut, whatever the low option
    // bits hold. Unlisted values fall back to EaseInOut.
    switch ((options >> 16) & 0xF) {
        case 1: return ViewAnimationCurve::EaseIn;
        case 2: return ViewAnimationCurve::EaseOut;
        case 3: return ViewAnimationCurve::Linear;
        default: return ViewAnimationCurve::EaseInOut;
    }
}

}  // namespace

void Animation::animateWithDurationAnimations(double duration, Changes animations) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations), {});
}

void Animation::animateWithDurationAnimationsCompletion(double duration, Changes animations, Completion completion) {
    animateWithDurationDelayOptionsAnimationsCompletion(duration, 0, 0, std::move(animations), std::move(completion));
}

void Animation::animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay, unsigned options,
                                                                    Changes animations, Completion completion) {
    Record record{"", seconds(duration), seconds(delay), curveOf(options), options, now()};
    // Recorded before the changes run, so an animation started inside them is listed after this
    // one.
    state().records.push_back(record);
    if (animations) animations();
    // Even a zero-length animation completes later, on the loop.
    if (completion) {
        // The local record still holds the timing even if nested animations have grown the list.
        // The callback owns the ScreenMotion value for as long as it exists itself.
        RunLoop::main().postDelayed(record.delay + record.duration,
                                    [completion = std::move(completion), moving = ScreenMotion::begin()] { completion(true); });
    }
}

void Animation::beginAnimationsContext(std::string animationID) {
    Open open;
    open.record.animationID = std::move(animationID);
    open.record.duration = kDefaultDuration;
    state().open.push_back(std::move(open));
}

void Animation::setAnimationDuration(double value) {
    if (!state().open.empty()) state().open.back().record.duration = seconds(value);
}

void Animation::setAnimationDelay(double value) {
    if (!state().open.empty()) state().open.back().record.delay = seconds(value);
}

void Animation::setAnimationCurve(ViewAnimationCurve curve) {
    if (state().open.empty()) return;
    state().open.back().record.curve = curve;
    // Keeps options in step with the curve, in the layout curveOf() reads: Linear is stored as 3
    // << 16.
    state().open.back().record.options = static_cast<unsigned>(curve) << 16;
}

void Animation::setAnimationDelegate(std::weak_ptr<const void> delegate) {
    if (state().open.empty()) return;
    // Must be read before the move on the next line empties the pointer. A null or already dead
    // delegate counts as none.
    state().open.back().hasDelegate = !delegate.expired();
    state().open.back().delegate = std::move(delegate);
}

void Animation::setAnimationDidStopSelector(DidStop didStop) {
    if (!state().open.empty()) state().open.back().didStop = std::move(didStop);
}

void Animation::commitAnimations() {
    auto& s = state();
    if (s.open.empty()) return;
    Open open = std::move(s.open.back());
    s.open.pop_back();
    open.record.startedAt = now();
    // Recorded at commit, so a nested animation comes before the one enclosing it. The record is
    // kept even when no did-stop call follows.
    s.records.push_back(open.record);
    if (!open.hasDelegate || !open.didStop) return;
    std::string id = open.record.animationID;
    RunLoop::main().postDelayed(open.record.delay + open.record.duration,
                                [delegate = open.delegate, didStop = std::move(open.didStop), id,
                                 moving = ScreenMotion::begin()] {
                                    // Checked when the time is up, not at commit, so a delegate
                                    // that died during the animation gets no call.
                                    if (delegate.lock()) didStop(id, true);
                                });
}

size_t Animation::openAnimationCount() { return state().open.size(); }

const std::vector<Animation::Record>& Animation::recorded() { return state().records; }

void Animation::reset() {
    // Clears only the two lists; end calls already handed to the run loop are not withdrawn here.
    state().records.clear();
    state().open.clear();
}

}  // namespace platform
