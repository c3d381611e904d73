// What a screen shows in the navigation bar while it is on top: a title or a
// title view, the left and right bar button items, the back item the next
// screen's back button takes its title from, and whether the back button is
// hidden. Changing it asks the bar that shows it for a new layout.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/BarButtonItem.h"

namespace platform {

class View;

class NavigationItem {
public:
    explicit NavigationItem(std::string title = "") : title_(std::move(title)) {}

    const std::string& title() const { return title_; }
    void setTitle(std::string title);
    const std::shared_ptr<View>& titleView() const { return titleView_; }
    void setTitleView(std::shared_ptr<View> view);
    const std::shared_ptr<BarButtonItem>& leftBarButtonItem() const { return left_; }
    void setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& rightBarButtonItem() const { return right_; }
    void setRightBarButtonItem(std::shared_ptr<BarButtonItem> item);
    const std::shared_ptr<BarButtonItem>& backBarButtonItem() const { return back_; }
    void setBackBarButtonItem(std::shared_ptr<BarButtonItem> item);
    bool hidesBackButton() const { return hidesBackButton_; }
    void setHidesBackButton(bool hides);

    // The bar showing this item (set by the bar).
    void setBar(std::weak_ptr<View> bar) { bar_ = std::move(bar); }

private:
    void changed();

    std::string title_;
    std::shared_ptr<View> titleView_;
    std::shared_ptr<BarButtonItem> left_, right_, back_;
    bool hidesBackButton_ = false;
    std::weak_ptr<View> bar_;
};

}  // namespace platform
