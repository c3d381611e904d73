// View animations. Nothing moves on the screen here: the changes made inside an
// animation take effect at once (the model values are the final ones straight
// away), and what the platform does at the end of the animation runs on the
// main loop once its delay and duration have passed: a block animation's
// completion (finished true), or a begin/commit animation's did-stop call to
// its delegate. Every animation is recorded (duration, delay, curve, options,
// its identifier) until reset(), so tests can check what was animated.
//
//   Animation::animateWithDurationAnimationsCompletion(0.3, [&] { view->setAlpha(0); },
//                                                      [&](bool) { view->removeFromSuperview(); });
//
//   Animation::beginAnimationsContext("killZoom");
//   Animation::setAnimationDuration(0.3);
//   Animation::setAnimationDelegateDidStop(page, &Page::killZoomAnimationDidStopFinished);
//   view->setFrame(fitted);
//   Animation::commitAnimations();
//
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace platform {

enum class ViewAnimationCurve { EaseInOut = 0, EaseIn = 1, EaseOut = 2, Linear = 3 };

// Options of a block animation, as the platform numbers them.
enum ViewAnimationOptions : unsigned {
    ViewAnimationOptionAllowUserInteraction = 1 << 1,
    ViewAnimationOptionBeginFromCurrentState = 1 << 2,
    ViewAnimationOptionRepeat = 1 << 3,
    ViewAnimationOptionAutoreverse = 1 << 4,
    ViewAnimationOptionCurveEaseInOut = 0 << 16,
    ViewAnimationOptionCurveEaseIn = 1 << 16,
    ViewAnimationOptionCurveEaseOut = 2 << 16,
    ViewAnimationOptionCurveLinear = 3 << 16,
};

class Animation {
public:
    using Changes = std::function<void()>;
    using Completion = std::function<void(bool finished)>;
    using DidStop = std::function<void(const std::string& animationID, bool finished)>;

    // The duration of a begin/commit animation that sets none.
    static constexpr double kDefaultDuration = 0.2;

    struct Record {
        std::string animationID;  // begin/commit animations; "" for blocks
        double duration = 0;
        double delay = 0;
        ViewAnimationCurve curve = ViewAnimationCurve::EaseInOut;
        unsigned options = 0;
        double startedAt = 0;  // the clock's time at the start
    };

    // --- block animations
    static void animateWithDurationAnimations(double duration, Changes animations);
    static void animateWithDurationAnimationsCompletion(double duration, Changes animations, Completion completion);
    static void animateWithDurationDelayOptionsAnimationsCompletion(double duration, double delay, unsigned options,
                                                                    Changes animations, Completion completion);

    // --- begin/commit animations (they nest; the settings go to the
    // innermost open one)
    static void beginAnimationsContext(std::string animationID = "");
    static void setAnimationDuration(double seconds);
    static void setAnimationDelay(double seconds);
    static void setAnimationCurve(ViewAnimationCurve curve);
    // The did-stop call runs only while the delegate lives (not owned), and
    // only when both are set.
    static void setAnimationDelegate(std::weak_ptr<const void> delegate);
    static void setAnimationDidStopSelector(DidStop didStop);
    template <class T>
    static void setAnimationDelegateDidStop(const std::shared_ptr<T>& delegate,
                                            void (T::*method)(const std::string& animationID, bool finished)) {
        std::weak_ptr<T> weak = delegate;
        setAnimationDelegate(std::weak_ptr<const void>(delegate));
        setAnimationDidStopSelector([weak, method](const std::string& id, bool finished) {
            if (auto d = weak.lock()) ((*d).*method)(id, finished);
        });
    }
    // Closes the innermost open animation and starts its timing. Does nothing
    // without one.
    static void commitAnimations();
    // Open begin/commit animations (for tests and diagnostics).
    static size_t openAnimationCount();

    // Everything animated since the last reset, oldest first.
    static const std::vector<Record>& recorded();
    // Forgets the records and any open animation (between tests).
    static void reset();
};

}  // namespace platform
