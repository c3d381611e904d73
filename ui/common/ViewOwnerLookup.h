// ViewOwnerLookup: finds the screen that owns a view by walking its responder
// chain (a row of a list asks it for the list's screen).
#pragma once

#include <memory>

namespace platform {
class Responder;
class View;
class ViewController;
}  // namespace platform

class ViewOwnerLookup {
public:
    // The controller found by traverseResponderChainForUIViewController, or
    // nullptr.
    static std::shared_ptr<platform::ViewController> firstAvailableUIViewController(const platform::View& view);
    // Follows the next responders from the view: the first controller found is
    // the answer; a responder that is neither view nor controller ends the walk.
    static std::shared_ptr<platform::ViewController> traverseResponderChainForUIViewController(const platform::View& view);
};
