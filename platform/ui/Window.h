// The application's window: the root of the views on the screen. It holds its
// root view controller (whose view fills the application frame), becomes the
// key window, delivers touches (a touch goes to the view it began on, the hit
// test at that point, until it ends) and turns its screens with the device.
// Turned to landscape, the window and its views are laid out in the turned
// screen's points (480 x 320), as the screenshots show it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/Application.h"
#include "platform/ui/View.h"

namespace platform {

class ViewController;

class GestureRecognizer;

class Window : public View {
public:
    static constexpr double kMultiTapInterval = 0.35;
    static constexpr double kMultiTapDistance = 20;
    static constexpr double kRotationDuration = 0.3;

    // A window starts hidden; makeKeyAndVisible shows it.
    explicit Window(Rect frame);

    // Shows the window and makes it the application's key window; the root
    // controller's screen appears.
    void makeKeyAndVisible();
    void makeKeyWindow();
    bool isKeyWindow() const;

    const std::shared_ptr<ViewController>& rootViewController() const { return rootViewController_; }
    // Puts the controller's view in the window, filling the application frame.
    // On a visible window the old root disappears and the new one appears.
    void setRootViewController(std::shared_ptr<ViewController> controller);

    // Touch delivery in window coordinates. Began hit-tests the point and
    // answers whether a view took the touch; the other phases go to the view
    // the touch began on. tapAt is a began and an ended at the same point.
    bool sendTouch(TouchPhase phase, Point location);
    bool tapAt(Point location);
    // Whether the last touch that ended was taken: its view or a responder on
    // the way up handled it, or a gesture recogniser of those views looked at
    // it. False for a touch that reached only views that pass touches on.
    bool lastTouchWasTaken() const { return lastTouchTaken_; }
    // The view of the touch in progress, if any.
    std::shared_ptr<View> touchedView() const { return touchView_.lock(); }

    // Turns the screen on top (the root controller, or the last one presented
    // over it) to the orientation when it accepts it and turns with the device
    // (one shown only in landscape stays as it is): will-rotate; the status bar
    // takes the orientation, the window and the screens' views the turned
    // size; will-animate; did-rotate kRotationDuration later on the main loop
    // (a new turn first finishes one still running). False when nothing turns.
    bool rotateToInterfaceOrientation(InterfaceOrientation orientation);
    // After the screen on top changed: when it does not take the current
    // orientation, turns it to the device's orientation, or upright.
    void rotateToSupportedOrientation();
    bool isRotating() const { return static_cast<bool>(rotationFinish_); }

    std::string kind() const override { return "Window"; }

private:
    // The root controller, or the last one presented over it.
    std::shared_ptr<ViewController> topViewController() const;
    // Sends a pending did-rotate now.
    void finishRotation();
    // Hands the phase to the touch's recognisers, deepest first; answers
    // whether one of them took the touch away from its view.
    bool feedRecognizers(TouchPhase phase, const std::vector<Touch>& touches);

    std::shared_ptr<ViewController> rootViewController_;
    std::weak_ptr<View> touchView_;
    Point lastTouch_;
    int tapCount_ = 1;
    double lastTapEnd_ = -1e300;
    Point lastTapPoint_;
    std::vector<std::weak_ptr<GestureRecognizer>> recognizers_;
    std::vector<std::weak_ptr<GestureRecognizer>> winners_;
    bool touchCancelled_ = false;
    bool lastTouchTaken_ = false;
    std::function<void()> rotationFinish_;
    Timer rotationTimer_;
};

}  // namespace platform
