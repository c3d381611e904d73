// SwipeView: the focus pager's scrolling view. It tells a tap from a swipe: a
// touch that ends without having moved asks its controller to open the
// detail of the item shown.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/ScrollView.h"

class FocusViewController;

class SwipeView : public platform::ScrollView {
public:
    using ScrollView::ScrollView;

    // Absent at the start of a touch, "moved" once it has moved.
    const std::optional<std::string>& dirString() const { return dirString_; }
    void setController(std::weak_ptr<FocusViewController> controller) { controller_ = std::move(controller); }

    void touchesBegan(const std::vector<platform::Touch>& touches) override;
    void touchesMoved(const std::vector<platform::Touch>& touches) override;
    void touchesEnded(const std::vector<platform::Touch>& touches) override;

private:
    std::optional<std::string> dirString_;
    std::weak_ptr<FocusViewController> controller_;
};
