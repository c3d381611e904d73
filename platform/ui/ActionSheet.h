// A sheet of choices that slides up over a view: a title, a destructive button
// (index 0 when given), the other buttons, and a cancel button last, with a
// weakly held delegate. Shown in a view; it covers the bottom of the screen.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/ActionSheetDelegate.h"
#include "platform/ui/ModalPanel.h"

namespace platform {

class ActionSheet : public ModalPanel {
public:
    ActionSheet(std::string title, std::weak_ptr<ActionSheetDelegate> delegate,
                std::optional<std::string> cancelButtonTitle, std::optional<std::string> destructiveButtonTitle,
                std::vector<std::string> otherButtonTitles = {});

    std::shared_ptr<ActionSheetDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<ActionSheetDelegate> delegate) { delegate_ = std::move(delegate); }
    int destructiveButtonIndex() const { return destructiveIndex_; }
    void setDestructiveButtonIndex(int index) { destructiveIndex_ = index; }
    int firstOtherButtonIndex() const override;

    void showInView(const std::shared_ptr<View>& view);
    // The view it was shown in.
    std::shared_ptr<View> shownInView() const { return shownIn_.lock(); }

    std::vector<std::string> buttonMarks(int index) const override;
    std::string kind() const override { return "ActionSheet"; }

protected:
    void willPresent() override;
    void didPresent() override;
    void clicked(int index) override;
    void willDismiss(int index) override;
    void didDismiss(int index) override;

private:
    std::weak_ptr<ActionSheetDelegate> delegate_;
    std::weak_ptr<View> shownIn_;
    int destructiveIndex_ = -1;
};

}  // namespace platform
