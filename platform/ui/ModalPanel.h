// What alerts and action sheets share: a title, a list of buttons with their
// indexes, a cancel index (-1 when none) and the life of a panel on screen. A
// shown panel is held by the application until it is dismissed. A tap on a
// button (clickButtonAtIndex) reports the click, then dismisses with that
// index; dismissWithClickedButtonIndexAnimated dismisses without reporting any
// click, for any index (also one without a button, such as -1001). Panels,
// like all views, live in shared_ptr (make_shared) before they are shown.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/View.h"

namespace platform {

class ModalPanel : public View {
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string title) { title_ = std::move(title); }

    // The new button's index.
    int addButtonWithTitle(std::string title);
    int numberOfButtons() const { return static_cast<int>(buttons_.size()); }
    // Nothing for an index without a button.
    std::optional<std::string> buttonTitleAtIndex(int index) const;
    int cancelButtonIndex() const { return cancelIndex_; }
    void setCancelButtonIndex(int index) { cancelIndex_ = index; }
    // The first button that is neither cancel nor destructive, or -1.
    virtual int firstOtherButtonIndex() const;

    bool isVisible() const { return visible_; }
    // A user's tap on a button: false (and nothing) when the panel is not
    // shown or the index has no button.
    bool clickButtonAtIndex(int index);
    void dismissWithClickedButtonIndexAnimated(int index, bool animated);

    // Extra marks for a button's dump line ("cancel", "destructive").
    virtual std::vector<std::string> buttonMarks(int index) const;
    void dumpFields(std::vector<std::string>& fields) const override;

protected:
    ModalPanel() = default;
    // Puts the panel on screen: the will-present hook runs first, then the
    // panel is shown and held by the application, then the did-present hook.
    void present();

    virtual void willPresent() {}
    virtual void didPresent() {}
    virtual void clicked(int index) { (void)index; }
    virtual void willDismiss(int index) { (void)index; }
    virtual void didDismiss(int index) { (void)index; }

private:
    std::string title_;
    std::vector<std::string> buttons_;
    int cancelIndex_ = -1;
    bool visible_ = false;
};

}  // namespace platform
