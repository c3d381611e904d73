// Per-state values of buttons and their dump line.
#include "platform/ui/Button.h"

#include <algorithm>

#include "platform/image/Image.h"

namespace platform {

Button::Button(Rect frame, ButtonType type)
    : Control(frame), type_(type), titleLabel_(std::make_shared<Label>()), imageView_(std::make_shared<ImageView>()) {
    titleLabel_->setFont(Font::boldSystemFontOfSize(15));
    titleLabel_->setBackgroundColor(Color::clearColor());
    titleLabel_->setTextAlignment(TextAlignment::Center);
    // Written straight into the normal state's slot, the last fallback of lookup, so every state
    // has a title colour until a caller removes this one.
    titleColors_[ControlStateNormal] = type == ButtonType::Custom ? Color::whiteColor() : Color(0.22, 0.33, 0.53, 1);
}

std::shared_ptr<Button> Button::buttonWithType(ButtonType type) { return std::make_shared<Button>(Rect(), type); }

// Tries the exact state, then its single states in the fixed order highlighted, selected,
// disabled, then normal. For highlighted plus selected with a value only under selected, the exact
// key and highlighted miss and selected answers. Nullopt means that not even normal has a value.
template <class T>
std::optional<T> Button::lookup(const std::map<unsigned, T>& values, unsigned state) {
    auto exact = values.find(state);
    if (exact != values.end()) return exact->second;
    // A combined state falls back to each of its single states, then to normal.
    for (unsigned single : {ControlStateHighlighted, ControlStateSelected, ControlStateDisabled}) {
        if (!(state & single)) continue;
        auto it = values.find(single);
        if (it != values.end()) return it->second;
    }
    auto normal = values.find(ControlStateNormal);
    if (normal != values.end()) return normal->second;
    return std::nullopt;
}

namespace {
// An empty value erases the entry instead of storing a blank, so lookup falls back again for that
// state.
template <class T>
void store(std::map<unsigned, T>& values, std::optional<T> value, unsigned state) {
    if (value) {
        values[state] = std::move(*value);
    } else {
        values.erase(state);
    }
}
}  // namespace

void Button::setTitleForState(std::optional<std::string> title, unsigned state) {
    store(titles_, std::move(title), state);
    refreshParts();
}
std::optional<std::string> Button::titleForState(unsigned state) const { return lookup(titles_, state); }

void Button::setTitleColorForState(std::optional<Color> color, unsigned state) {
    store(titleColors_, std::move(color), state);
    refreshParts();
}
std::optional<Color> Button::titleColorForState(unsigned state) const { return lookup(titleColors_, state); }

void Button::setTitleShadowColorForState(std::optional<Color> color, unsigned state) {
    store(shadowColors_, std::move(color), state);
    refreshParts();
}
std::optional<Color> Button::titleShadowColorForState(unsigned state) const { return lookup(shadowColors_, state); }

void Button::setImageForState(std::shared_ptr<Image> image, unsigned state) {
    // A null image becomes nullopt and so removes the entry. Stored as a null pointer, it would
    // count as a value and stop the fallback.
    store(images_, image ? std::optional(image) : std::nullopt, state);
    refreshParts();
}
std::shared_ptr<Image> Button::imageForState(unsigned state) const { return lookup(images_, state).value_or(nullptr); }

void Button::setBackgroundImageForState(std::shared_ptr<Image> image, unsigned state) {
    // No refresh is needed: the label and the image view show nothing of the background, which is
    // looked up when asked for.
    store(backgrounds_, image ? std::optional(image) : std::nullopt, state);
}
std::shared_ptr<Image> Button::backgroundImageForState(unsigned state) const {
    return lookup(backgrounds_, state).value_or(nullptr);
}

void Button::setEnabled(bool enabled) {
    // The base class changes the state first, since refreshParts picks its values by the state it
    // reads. The two setters below keep the same order.
    Control::setEnabled(enabled);
    refreshParts();
}
void Button::setSelected(bool selected) {
    Control::setSelected(selected);
    refreshParts();
}
void Button::setHighlighted(bool highlighted) {
    Control::setHighlighted(highlighted);
    refreshParts();
}

void Button::refreshParts() {
    titleLabel_->setText(currentTitle().value_or(""));
    // With no colour for the state or for normal, the label keeps the one it had. The shadow
    // colour is passed on even when empty, so it can be cleared.
    if (auto color = currentTitleColor()) titleLabel_->setTextColor(*color);
    titleLabel_->setShadowColor(titleShadowColorForState(state()));
    imageView_->setImage(currentImage());
}

Size Button::sizeThatFits(Size size) const {
    (void)size;
    Size title = TextMetrics::sizeWithFont(currentTitle().value_or(""), titleLabel_->font());
    Size image = currentImage() ? currentImage()->size() : Size{};
    // The background counts only when title and foreground image both have no width; otherwise it
    // is left out of the size.
    if (auto bg = currentBackgroundImage(); bg && title.width == 0 && image.width == 0) image = bg->size();
    // A title of 40 by 18 beside an image of 20 by 24, with 5 of content inset left and right,
    // gives 70 by 24. The title and image insets do not enter the sum.
    return {title.width + image.width + contentInsets_.left + contentInsets_.right,
            std::max(title.height, image.height) + contentInsets_.top + contentInsets_.bottom};
}

void Button::dumpFields(std::vector<std::string>& fields) const {
    if (auto title = currentTitle()) fields.push_back(quoted(*title));
    if (auto image = currentImage()) fields.push_back("image=" + image->name());
    if (auto bg = currentBackgroundImage()) fields.push_back("bg=" + bg->name());
    Control::dumpFields(fields);
}

}  // namespace platform
