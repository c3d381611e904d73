// Navigation item setters that keep the showing bar up to date.
#include "platform/ui/NavigationItem.h"

#include "platform/ui/View.h"

namespace platform {

// Each setter stores its value first and then calls changed(), so the bar lays out from the new
// state. The bar is held weakly: without one, or after it is gone, the value is just stored.
// Setting an equal value asks for a layout too.
void NavigationItem::changed() {
    if (auto bar = bar_.lock()) bar->setNeedsLayout();
}

void NavigationItem::setTitle(std::string title) {
    title_ = std::move(title);
    changed();
}
void NavigationItem::setTitleView(std::shared_ptr<View> view) {
    titleView_ = std::move(view);
    changed();
}
void NavigationItem::setLeftBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    left_ = std::move(item);
    changed();
}
void NavigationItem::setRightBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    right_ = std::move(item);
    changed();
}
void NavigationItem::setBackBarButtonItem(std::shared_ptr<BarButtonItem> item) {
    back_ = std::move(item);
    changed();
}
void NavigationItem::setHidesBackButton(bool hides) {
    hidesBackButton_ = hides;
    changed();
}

}  // namespace platform
