// An item of a navigation bar: a title (or image) the bar shows as a button,
// or a custom view the bar shows as it is. Its action goes to a weakly held
// target when the bar's button for it is tapped.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

class Image;
class View;

enum class BarButtonItemStyle { Plain = 0, Bordered = 1, Done = 2 };

class BarButtonItem : public std::enable_shared_from_this<BarButtonItem> {
public:
    using Action = std::function<void(const std::shared_ptr<BarButtonItem>& sender)>;

    BarButtonItem() = default;
    static std::shared_ptr<BarButtonItem> initWithCustomView(std::shared_ptr<View> view);
    static std::shared_ptr<BarButtonItem> initWithTitleStyleTargetAction(std::string title, BarButtonItemStyle style,
                                                                         std::weak_ptr<const void> target, Action action);

    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }
    const std::shared_ptr<Image>& image() const { return image_; }
    void setImage(std::shared_ptr<Image> image) { image_ = std::move(image); }
    BarButtonItemStyle style() const { return style_; }
    void setStyle(BarButtonItemStyle style) { style_ = style; }
    const std::shared_ptr<View>& customView() const { return customView_; }
    void setCustomView(std::shared_ptr<View> view) { customView_ = std::move(view); }
    bool isEnabled() const { return enabled_; }
    void setEnabled(bool enabled) { enabled_ = enabled; }
    int tag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

    void setTargetAction(std::weak_ptr<const void> target, Action action);
    // Sends the action when the item is enabled and its target lives.
    void sendAction();

private:
    std::string title_;
    std::shared_ptr<Image> image_;
    std::shared_ptr<View> customView_;
    BarButtonItemStyle style_ = BarButtonItemStyle::Plain;
    bool enabled_ = true;
    int tag_ = 0;
    std::weak_ptr<const void> target_;
    Action action_;
};

}  // namespace platform
