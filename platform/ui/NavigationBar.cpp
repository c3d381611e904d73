// Placement of the top item's buttons and title in the navigation bar.
#include "platform/ui/NavigationBar.h"

#include <algorithm>

#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

namespace {
// Shows the top one of a stack of navigation items as a row of views. setItems() stores the stack
// and asks for layout; layoutSubviews() then takes away what it placed last time and builds the
// row afresh: left or back button, right button, and the title in the space between. placed_
// carries the list of views from one layout to the next. Taps travel through weak references to
// the bar item's own action or to the bar's back action.
constexpr double kMargin = 5;
const Font kItemFont = Font::boldSystemFontOfSize(12);
const Font kTitleFont = Font::boldSystemFontOfSize(20);

// A bar button for a title: the title's width plus 20, 30 high.
std::shared_ptr<Button> makeBarButton(const std::string& title) {
    auto button = std::make_shared<Button>();
    button->titleLabel()->setFont(kItemFont);
    button->setTitleForState(title, ControlStateNormal);
    // Only the size matters here; layoutSubviews() sets the position.
    button->setFrame(Rect(0, 0, TextMetrics::sizeWithFont(title, kItemFont).width + 20, 30));
    return button;
}
}  // namespace

NavigationBar::NavigationBar(Rect frame) : View(frame) {}

void NavigationBar::setBackgroundImageForBarMetrics(std::shared_ptr<Image> image, BarMetrics metrics) {
    // A null image removes the entry, so the map holds no nulls and dumpFields() can ask what it
    // finds for its name.
    if (image) {
        backgrounds_[metrics] = std::move(image);
    } else {
        backgrounds_.erase(metrics);
    }
}

std::shared_ptr<Image> NavigationBar::backgroundImageForBarMetrics(BarMetrics metrics) const {
    auto it = backgrounds_.find(metrics);
    return it == backgrounds_.end() ? nullptr : it->second;
}

void NavigationBar::setItems(std::vector<std::shared_ptr<NavigationItem>> items) {
    items_ = std::move(items);
    auto self = std::static_pointer_cast<View>(shared_from_this());
    for (auto& item : items_) item->setBar(self);
    setNeedsLayout();
}

std::shared_ptr<NavigationItem> NavigationBar::topItem() const { return items_.empty() ? nullptr : items_.back(); }

// With items A, B, C the top item is C and this answers B; a single item has nothing to go back
// to.
std::shared_ptr<NavigationItem> NavigationBar::backItem() const {
    return items_.size() < 2 ? nullptr : items_[items_.size() - 2];
}

std::shared_ptr<View> NavigationBar::viewForItem(const std::shared_ptr<BarButtonItem>& item) {
    if (!item) return nullptr;
    if (item->customView()) return item->customView();
    auto button = makeBarButton(item->title());
    // The enabled state is read once, when the button is made, so a later change shows after the
    // next layout.
    button->setEnabled(item->isEnabled());
    std::weak_ptr<BarButtonItem> weakItem = item;
    button->addTargetActionForControlEvents(
        std::weak_ptr<const void>(item),
        [weakItem](const std::shared_ptr<Control>&) {
            if (auto i = weakItem.lock()) i->sendAction();
        },
        ControlEventTouchUpInside);
    return button;
}

void NavigationBar::layoutSubviews() {
    for (auto& v : placed_) {
        // A custom view may have moved to another parent since the last layout, so only views
        // still in this bar are removed.
        if (v->superview().get() == this) v->removeFromSuperview();
    }
    placed_.clear();
    backButton_.reset();
    auto top = topItem();
    if (!top) return;
    double width = bounds().width();
    auto place = [&](const std::shared_ptr<View>& v, double x) {
        Rect f = v->frame();
        // Centres the view vertically: 30 high in the 44 point bar gives y = 7. A view taller than
        // the bar starts at 0.
        v->setFrame(Rect(x, std::max(0.0, (kHeight - f.height()) / 2), f.width(), f.height()));
        addSubview(v);
        placed_.push_back(v);
    };

    double leftEdge = kMargin, rightEdge = width - kMargin;
    std::shared_ptr<View> left = viewForItem(top->leftBarButtonItem());
    if (!left && !top->hidesBackButton()) {
        if (auto back = backItem()) {
            // A back item's title wins even when it is empty, in which case the button reads
            // "Back".
            std::string title = back->backBarButtonItem() ? back->backBarButtonItem()->title() : back->title();
            backButton_ = makeBarButton(title.empty() ? "Back" : title);
            std::weak_ptr<NavigationBar> weakBar = std::static_pointer_cast<NavigationBar>(shared_from_this());
            backButton_->addTargetActionForControlEvents(
                std::weak_ptr<const void>(weakBar),
                [weakBar](const std::shared_ptr<Control>&) {
                    auto bar = weakBar.lock();
                    if (bar && bar->backAction_) {
                        // Runs a copy, so the function being called survives if the action sets
                        // another back action.
                        auto action = bar->backAction_;
                        action();
                    }
                },
                ControlEventTouchUpInside);
            left = backButton_;
        }
    }
    if (left) {
        place(left, kMargin);
        // The title may start one margin after the button: a 60 wide button ends at 65, so
        // leftEdge becomes 70.
        leftEdge = left->frame().maxX() + kMargin;
    }
    if (auto right = viewForItem(top->rightBarButtonItem())) {
        place(right, width - kMargin - right->frame().width());
        rightEdge = right->frame().minX() - kMargin;
    }
    std::shared_ptr<View> title = top->titleView();
    if (!title && !top->title().empty()) {
        auto label = std::make_shared<Label>();
        label->setText(top->title());
        label->setFont(kTitleFont);
        label->setTextColor(Color::whiteColor());
        label->setBackgroundColor(Color::clearColor());
        label->setTextAlignment(TextAlignment::Center);
        Size s = TextMetrics::sizeWithFont(top->title(), kTitleFont);
        label->setFrame(Rect(0, 0, std::min(s.width, std::max(0.0, rightEdge - leftEdge)), s.height));
        title = label;
    }
    if (title) {
        // Centred in the bar, pushed aside by the buttons when it does not fit.
        double w = title->frame().width();
        // In a 320 wide bar with leftEdge 70 and rightEdge 315, a 200 wide title would centre at
        // 60 and is pushed to 70. The inner max keeps the upper bound from falling below the lower
        // one, which std::clamp requires.
        double x = std::clamp((width - w) / 2, leftEdge, std::max(leftEdge, rightEdge - w));
        place(title, x);
    }
}

void NavigationBar::dumpFields(std::vector<std::string>& fields) const {
    if (barStyle_ != 0) fields.push_back("style=" + std::to_string(barStyle_));
    if (auto bg = backgroundImageForBarMetrics(BarMetrics::Default)) fields.push_back("bg=" + bg->name());
    View::dumpFields(fields);
}

}  // namespace platform
