// The application delegate the console launches until the client's own one
// exists: one screen titled "澜悦" with a welcome label, in a navigation
// controller on a white window.
#pragma once

#include <memory>

#include "platform/ui/ApplicationDelegate.h"

namespace platform {
class NavigationController;
class Window;
}  // namespace platform

class PlaceholderAppDelegate : public platform::ApplicationDelegate {
public:
    bool applicationDidFinishLaunchingWithOptions(platform::Application& app, const platform::Value& options) override;

    const std::shared_ptr<platform::Window>& window() const { return window_; }

private:
    std::shared_ptr<platform::Window> window_;
    std::shared_ptr<platform::NavigationController> navigation_;
};
