// Bar button items and their actions.
#include "platform/ui/BarButtonItem.h"

namespace platform {

std::shared_ptr<BarButtonItem> BarButtonItem::initWithCustomView(std::shared_ptr<View> view) {
    auto item = std::make_shared<BarButtonItem>();
    item->customView_ = std::move(view);
    return item;
}

std::shared_ptr<BarButtonItem> BarButtonItem::initWithTitleStyleTargetAction(std::string title, BarButtonItemStyle style,
                                                                             std::weak_ptr<const void> target,
                                                                             Action action) {
    auto item = std::make_shared<BarButtonItem>();
    item->title_ = std::move(title);
    item->style_ = style;
    item->setTargetAction(std::move(target), std::move(action));
    return item;
}

// Replaces both halves together. The item does not keep its target alive, but whatever the action
// itself captures lives as long as the action.
void BarButtonItem::setTargetAction(std::weak_ptr<const void> target, Action action) {
    target_ = std::move(target);
    action_ = std::move(action);
}

void BarButtonItem::sendAction() {
    if (!enabled_ || !action_) return;
    // The locked pointer holds the target until the action returns. An empty or expired target
    // means nothing is sent.
    auto alive = target_.lock();
    if (!alive) return;
    // Calls a copy, so a handler may replace this item's action while it runs. shared_from_this
    // needs the item to be owned by a shared_ptr.
    auto action = action_;
    action(shared_from_this());
}

}  // namespace platform
