// The bar at the top of a navigation controller's screens, 44 points high. It
// shows the top item: on the left the item's left bar button (or, with an item
// below it and no left item, a back button titled with the item below's back
// item or title, "Back" when it has none), the title view or a title label in
// the middle, and the right bar button. Bar items without a custom view show
// as buttons the bar makes. Its look: bar style (0 default, 1 black), tint
// colour, translucency and a background image per bar metrics.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <vector>

#include "platform/ui/NavigationItem.h"
#include "platform/ui/View.h"

namespace platform {

class Button;
class Image;

enum class BarMetrics { Default = 0, LandscapePhone = 1 };

class NavigationBar : public View {
public:
    static constexpr double kHeight = 44;

    explicit NavigationBar(Rect frame = {});

    int barStyle() const { return barStyle_; }
    void setBarStyle(int style) { barStyle_ = style; }
    const std::optional<Color>& tintColor() const { return tintColor_; }
    void setTintColor(std::optional<Color> color) { tintColor_ = std::move(color); }
    bool isTranslucent() const { return translucent_; }
    void setTranslucent(bool translucent) { translucent_ = translucent; }
    void setBackgroundImageForBarMetrics(std::shared_ptr<Image> image, BarMetrics metrics);
    std::shared_ptr<Image> backgroundImageForBarMetrics(BarMetrics metrics) const;

    // The stack of items, bottom first (set by the navigation controller).
    void setItems(std::vector<std::shared_ptr<NavigationItem>> items);
    const std::vector<std::shared_ptr<NavigationItem>>& items() const { return items_; }
    std::shared_ptr<NavigationItem> topItem() const;
    std::shared_ptr<NavigationItem> backItem() const;

    // What a tap on the back button does (the navigation controller pops).
    void setBackAction(std::function<void()> action) { backAction_ = std::move(action); }
    // The back button shown now, if any.
    std::shared_ptr<Button> backButton() const { return backButton_; }

    void layoutSubviews() override;

    std::string kind() const override { return "NavigationBar"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    std::shared_ptr<View> viewForItem(const std::shared_ptr<BarButtonItem>& item);

    int barStyle_ = 0;
    std::optional<Color> tintColor_;
    bool translucent_ = false;
    std::map<BarMetrics, std::shared_ptr<Image>> backgrounds_;
    std::vector<std::shared_ptr<NavigationItem>> items_;
    std::function<void()> backAction_;
    std::shared_ptr<Button> backButton_;
    // Views the bar placed for the top item (removed on the next layout).
    std::vector<std::shared_ptr<View>> placed_;
};

}  // namespace platform
