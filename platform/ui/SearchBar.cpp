// The search bar's editing, buttons and layout.
#include "platform/ui/SearchBar.h"

#include <algorithm>

#include "platform/ui/SearchDisplayController.h"

namespace platform {

namespace {
constexpr double kMargin = 5;
constexpr double kFieldHeight = 30;
constexpr double kClearSize = 26;
}

// Only creates the parts; attachParts adds them later. The buttons exist from here on, so setText
// can be used on a bar that has no superview yet.
SearchBar::SearchBar(Rect frame) : View(frame) {
    background_ = std::make_shared<View>(Rect(Point{}, frame.size));
    background_->setBackgroundColor(Color(0.7, 0.75, 0.8, 1));
    background_->setUserInteractionEnabled(false);
    field_ = std::make_shared<View>();
    clearButton_ = std::make_shared<Button>(Rect(), ButtonType::Custom);
    clearButton_->setTitleForState("×", ControlStateNormal);
    clearButton_->setTitleColorForState(Color(0.55, 0.55, 0.58), ControlStateNormal);
    clearButton_->setHidden(true);
    cancelButton_ = std::make_shared<Button>(Rect(), ButtonType::RoundedRect);
    cancelButton_->setTitleForState("Cancel", ControlStateNormal);
    cancelButton_->setHidden(true);
}

void SearchBar::attachParts() {
    if (wired_) return;
    // Set before the parts are added, so that a call coming back here meanwhile returns at once
    // instead of adding and wiring them twice.
    wired_ = true;
    // The background goes in first so that it lies behind the field and the cancel button.
    addSubview(background_);
    addSubview(field_);
    field_->addSubview(clearButton_);
    addSubview(cancelButton_);
    // The bar owns the buttons and the buttons keep these actions; a strong pointer in them would
    // form a cycle and the bar would never be freed.
    std::weak_ptr<SearchBar> weak = std::static_pointer_cast<SearchBar>(shared_from_this());
    cancelButton_->addTargetActionForControlEvents(
        weak_from_this(),
        [weak](const std::shared_ptr<Control>&) {
            if (auto bar = weak.lock()) bar->cancelTapped();
        },
        ControlEventTouchUpInside);
    clearButton_->addTargetActionForControlEvents(
        weak_from_this(),
        [weak](const std::shared_ptr<Control>&) {
            if (auto bar = weak.lock()) bar->clearTapped();
        },
        ControlEventTouchUpInside);
}

void SearchBar::didMoveToSuperview() { attachParts(); }

// Attaches first, so a bar that is hit before any layout already has its parts in the tree.
std::shared_ptr<View> SearchBar::hitTest(Point point) {
    attachParts();
    return View::hitTest(point);
}

void SearchBar::setShowsCancelButtonAnimated(bool shows, bool animated) {
    (void)animated;
    attachParts();
    showsCancelButton_ = shows;
    cancelButton_->setHidden(!shows);
    setNeedsLayout();
}

void SearchBar::cancelTapped() {
    // Keeps the bar alive while the delegate and the display react, as either may remove it from
    // the screen.
    auto self = std::static_pointer_cast<SearchBar>(shared_from_this());
    if (auto d = delegate()) d->searchBarCancelButtonClicked(*this);
    if (auto display = display_.lock()) display->cancelPressed();
}

// Keeps the clear button in step with the text but reports nothing. Paths that stand for the user,
// insertText and clearTapped, call textChanged afterwards.
void SearchBar::setText(std::string text) {
    text_ = std::move(text);
    clearButton_->setHidden(text_.empty());
}

void SearchBar::clearTapped() {
    auto self = std::static_pointer_cast<SearchBar>(shared_from_this());
    // An empty text is no change, so nothing is reported, yet editing still begins below.
    if (!text_.empty()) {
        setText("");
        textChanged();
    }
    becomeFirstResponder();
}

// The delegate comes first. If it replaces the text with setText, the display receives the
// replacement, because the text is read again for it.
void SearchBar::textChanged() {
    if (auto d = delegate()) d->searchBarTextDidChange(*this, text_);
    if (auto display = display_.lock()) display->searchTextChanged(text_);
}

void SearchBar::pressSearchButton() {
    if (auto d = delegate()) d->searchBarSearchButtonClicked(*this);
}

// Editing is allowed without a delegate, and also when the delegate gives no answer (an empty
// optional). The cast is needed because the delegate takes a bar it may change.
bool SearchBar::canBecomeFirstResponder() const {
    auto d = delegate();
    return !d || d->searchBarShouldBeginEditing(const_cast<SearchBar&>(*this)).value_or(true);
}

bool SearchBar::canResignFirstResponder() const {
    auto d = delegate();
    return !d || d->searchBarShouldEndEditing(const_cast<SearchBar&>(*this)).value_or(true);
}

void SearchBar::didBecomeFirstResponder() {
    auto self = std::static_pointer_cast<SearchBar>(shared_from_this());
    if (auto d = delegate()) d->searchBarTextDidBeginEditing(*this);
    if (auto display = display_.lock()) display->searchBarBeganEditing();
}

void SearchBar::didResignFirstResponder() {
    if (auto d = delegate()) d->searchBarTextDidEndEditing(*this);
}

// Text goes in at the end, as the bar keeps no insertion point. An empty string is not reported as
// a change.
void SearchBar::insertText(const std::string& text) {
    if (text.empty()) return;
    auto self = std::static_pointer_cast<SearchBar>(shared_from_this());
    setText(text_ + text);
    textChanged();
}

void SearchBar::touchesEnded(const std::vector<Touch>& touches) {
    (void)touches;
    becomeFirstResponder();
}

void SearchBar::layoutSubviews() {
    attachParts();
    Size size = bounds().size;
    background_->setFrame(Rect(Point{}, size));
    constexpr double kButtonHeight = 30;
    // Placed even while hidden, so it is ready when shown. In a bar of 320 by 44 it starts at x =
    // 320 - 5 - 60 = 255, y = 7.
    cancelButton_->setFrame(Rect(size.width - kMargin - kCancelButtonWidth, (size.height - kButtonHeight) / 2,
                                 kCancelButtonWidth, kButtonHeight));
    Rect field = fieldFrame();
    field_->setFrame(field);
    // In the field's own coordinates: a field 308 wide and 30 high puts the button at (280, 2), 2
    // points from the right edge. A very narrow field pins it to the left edge instead of a
    // negative x.
    clearButton_->setFrame(Rect(std::max(0.0, field.width() - kClearSize - 2), (field.height() - kClearSize) / 2,
                                kClearSize, kClearSize));
}

// Leaves 6 points on either side. A bar 320 wide gives a field of 308, or with the cancel button
// shown 255 - 12 = 243, ending at x = 249. The width stops at 0 when the bar is too narrow.
Rect SearchBar::fieldFrame() const {
    Rect b = bounds();
    double right = showsCancelButton_ ? b.maxX() - kMargin - kCancelButtonWidth : b.maxX();
    return Rect(b.minX() + 6, b.midY() - kFieldHeight / 2, std::max(0.0, right - b.minX() - 12), kFieldHeight);
}

void SearchBar::dumpFields(std::vector<std::string>& fields) const {
    if (!text_.empty()) {
        fields.push_back(quoted(text_));
    } else if (!placeholder_.empty()) {
        fields.push_back("placeholder=" + quoted(placeholder_));
    }
    View::dumpFields(fields);
    if (isFirstResponder()) fields.push_back("editing");
}

std::vector<std::shared_ptr<View>> SearchBar::dumpedSubviews() const {
    std::vector<std::shared_ptr<View>> shown;
    for (const auto& v : subviews()) {
        if (v != background_ && (v != field_ || !clearButton_->isHidden())) shown.push_back(v);
    }
    return shown;
}

// With neither text nor placeholder the answer is an empty string, not an empty optional.
std::optional<std::string> SearchBar::displayedText() const {
    if (text_.empty() && !placeholder_.empty()) return placeholder_;
    return text_;
}

}  // namespace platform
