// A search field in a bar: the text, a placeholder shown while it is empty, a
// clear button in the field while it holds text, a cancel button, and the
// delegate. Its direct subviews are the background (first), the field (which
// holds the clear button) and the cancel button (shown with
// showsCancelButton). A tap makes it the first responder (if the delegate
// lets editing begin); typed text then goes into it, and each change is told
// to the delegate and to the search display over it. Text set from code tells
// nobody. The clear button empties the text (a change like typing) and
// starts editing. The keyboard's search key is pressSearchButton.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/ui/Button.h"
#include "platform/ui/SearchBarDelegate.h"
#include "platform/ui/View.h"

namespace platform {

class SearchDisplayController;

class SearchBar : public View {
public:
    static constexpr double kDefaultHeight = 44;
    static constexpr double kCancelButtonWidth = 60;

    explicit SearchBar(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder) { placeholder_ = std::move(placeholder); }

    // Not owned.
    std::shared_ptr<SearchBarDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchBarDelegate> delegate) { delegate_ = std::move(delegate); }

    bool showsCancelButton() const { return showsCancelButton_; }
    void setShowsCancelButton(bool shows) { setShowsCancelButtonAnimated(shows, false); }
    void setShowsCancelButtonAnimated(bool shows, bool animated);
    // Titled "Cancel" until retitled.
    const std::shared_ptr<Button>& cancelButton() const { return cancelButton_; }
    const std::shared_ptr<View>& backgroundView() const { return background_; }
    // The field's clear button, titled "×"; shown while the bar holds text.
    const std::shared_ptr<Button>& clearButton() const { return clearButton_; }
    // Where the field sits in the bar's bounds (left of a shown cancel button).
    Rect fieldFrame() const;

    // The search display over the bar, if any (set by the display).
    std::shared_ptr<SearchDisplayController> searchDisplayController() const { return display_.lock(); }

    // The keyboard's search key.
    void pressSearchButton();

    bool canBecomeFirstResponder() const override;
    bool canResignFirstResponder() const override;
    bool acceptsText() const override { return isFirstResponder(); }
    void insertText(const std::string& text) override;
    void touchesEnded(const std::vector<Touch>& touches) override;

    void layoutSubviews() override;
    std::shared_ptr<View> hitTest(Point point) override;

    std::string kind() const override { return "SearchBar"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    // The text, or the placeholder while it is empty.
    std::optional<std::string> displayedText() const override;
    // The subviews but the background, and the field only while it shows
    // its clear button.
    std::vector<std::shared_ptr<View>> dumpedSubviews() const override;

protected:
    void didMoveToSuperview() override;
    void didBecomeFirstResponder() override;
    void didResignFirstResponder() override;

private:
    friend class SearchDisplayController;
    // Puts the background and the button in the bar and wires the button. A
    // view cannot take subviews before it is owned by a shared_ptr, so this
    // runs at the first use, not in the constructor.
    void attachParts();
    void cancelTapped();
    void clearTapped();
    // Tells the delegate and the search display that the text changed.
    void textChanged();

    std::string text_;
    std::string placeholder_;
    std::weak_ptr<SearchBarDelegate> delegate_;
    std::weak_ptr<SearchDisplayController> display_;
    std::shared_ptr<View> background_;
    std::shared_ptr<View> field_;
    std::shared_ptr<Button> clearButton_;
    std::shared_ptr<Button> cancelButton_;
    bool showsCancelButton_ = false;
    bool wired_ = false;
};

}  // namespace platform
