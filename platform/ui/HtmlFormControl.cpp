// The size and the look of a web page's form controls.
#include "platform/ui/HtmlFormControl.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "platform/foundation/Text.h"
#include "platform/ui/HtmlPageContainer.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

namespace {

// Sizes and draws a web page's inputs, textareas and selects inside litehtml's layout. Tag and
// type give the kind, worked out anew on each call. During layout the engine places the box first
// and the control's own size then fills what the style leaves open; when drawing, the styled box
// is painted before the content. Both steps ask the page for the control's field in the form
// model, which it hands out only while its own layout or draw is running. Without a field, the
// markup's attributes stand in.
const litehtml::web_color kPlaceholderColor(0xA9, 0xA9, 0xA9);
const litehtml::web_color kDisabledColor(0x6D, 0x6D, 0x6D);

// A positive whole number attribute (`size`, `cols`, `rows`), else the default.
int countAttribute(const litehtml::element& el, const char* name, int fallback) {
    const char* text = el.get_attr(name);
    int n = text ? std::atoi(text) : 0;
    // Out-of-range values give the default instead of being clamped: "30" gives 30, "12px" gives
    // 12 from its leading digits, while "0", "abc" and "1001" give the fallback.
    return n > 0 && n <= 1000 ? n : fallback;
}

litehtml::size sizeOf(int width, int height) {
    litehtml::size size;
    size.width = width;
    size.height = height;
    return size;
}

}  // namespace

HtmlFormControl::HtmlFormControl(const std::shared_ptr<litehtml::document>& doc, HtmlPageContainer& page)
    : litehtml::html_tag(doc), page_(page) {
    m_display = litehtml::display_inline_block;
}

HtmlFormControl::Kind HtmlFormControl::kind() const {
    // The type counts only for an input and is compared in lower case, so "PASSWORD" matches. A
    // type not named here, such as "email", is handled as plain text.
    std::string_view tag = get_tagName();
    if (tag == "textarea") return Kind::TextArea;
    if (tag == "select") return Kind::Select;
    std::string type = Text::lowercaseASCII(get_attr("type", "text"));
    if (type == "password") return Kind::Password;
    if (type == "submit" || type == "button" || type == "reset" || type == "image") return Kind::Button;
    if (type == "checkbox") return Kind::Checkbox;
    if (type == "radio") return Kind::Radio;
    return Kind::Text;
}

bool HtmlFormControl::appendChild(const litehtml::element::ptr&) { return false; }

namespace {

// A button's title: its value, else what the page engine shows for its type.
std::string buttonTitle(const litehtml::element& el, const HtmlDocument::Field* field) {
    if (field) return field->value;
    if (const char* value = el.get_attr("value")) return value;
    std::string type = Text::lowercaseASCII(el.get_attr("type", ""));
    if (type == "submit") return "提交";
    if (type == "reset") return "重置";
    return "";
}

// The text of a select's chosen option.
std::string chosenOption(const HtmlDocument::Field* field) {
    if (!field) return "";
    for (const auto& [value, text] : field->options) {
        // The first match wins when options share a value. With (a, One) and (b, Two), value b
        // shows Two and an unknown value z shows One, the first option.
        if (value == field->value) return text;
    }
    return field->options.empty() ? "" : field->options.front().second;
}

}  // namespace

litehtml::size HtmlFormControl::ownSize() {
    litehtml::font_metrics fm;
    litehtml::uint_ptr font = get_font(&fm);
    Font f = page_.fontFor(font);
    double digit = TextMetrics::advance(U'0', f);
    const HtmlDocument::Field* field = page_.fieldFor(*this);
    // Rounding comes after the multiplication: 20 columns of 7.23 make 144.6, so 145, whereas
    // rounding each up to 8 would make 160.
    auto columns = [&](int n) { return static_cast<int>(std::ceil(n * digit)); };
    switch (kind()) {
    case Kind::Text:
    case Kind::Password: return sizeOf(columns(countAttribute(*this, "size", 20)), fm.height);
    case Kind::TextArea: return sizeOf(columns(countAttribute(*this, "cols", 20)), countAttribute(*this, "rows", 2) * fm.height);
    case Kind::Button: return sizeOf(page_.text_width(buttonTitle(*this, field).c_str(), font), fm.height);
    case Kind::Checkbox:
    // The style sheet's 1-point border on both sides brings these 11 to 13.
    case Kind::Radio: return sizeOf(11, 11);
    case Kind::Select: {
        int widest = 0;
        if (field) {
            // Measuring all the options keeps the width from depending on which one is chosen.
            for (const auto& option : field->options) widest = std::max(widest, page_.text_width(option.second.c_str(), font));
        }
        // The extra line height is the square in which draw puts the arrow.
        return sizeOf(widest + fm.height, fm.height);
    }
    }
    return {};
}

int HtmlFormControl::render(int x, int y, int max_width, bool second_pass) {
    // The engine's pass goes first because it fills in m_pos, which the lines below then correct;
    // the other way round it would overwrite them.
    litehtml::html_tag::render(x, y, max_width, second_pass);
    litehtml::size own = ownSize();
    if (m_css_width.is_predefined()) m_pos.width = own.width;
    // The box's height: the style's (less padding and border for a border
    // box, which the engine leaves to us for heights), else the control's own.
    int height = 0;
    if (get_predefined_height(height)) {
        // A border-box height of 30 with 2 of padding and 1 of border on each side leaves 30 - 4 -
        // 2 = 24 for the content.
        if (m_box_sizing == litehtml::box_sizing_border_box) height -= m_padding.height() + m_borders.height();
        m_pos.height = std::max(0, height);
    } else {
        m_pos.height = own.height;
    }
    // The engine's own result is dropped, since the width may have changed; this is the outer
    // width, margins, borders and padding included.
    return m_pos.width + content_margins_left() + content_margins_right();
}

void HtmlFormControl::draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) {
    litehtml::html_tag::draw(hdc, x, y, clip);  // the background and the borders
    litehtml::position box = m_pos;
    box.x += x;
    box.y += y;
    const HtmlDocument::Field* field = page_.fieldFor(*this);
    bool disabled = field ? field->disabled : get_attr("disabled") != nullptr;
    litehtml::web_color color = disabled ? kDisabledColor : get_color("color", true, litehtml::web_color(0, 0, 0));
    litehtml::uint_ptr font = get_font();
    using Layout = HtmlPageContainer::TextLayout;
    switch (kind()) {
    case Kind::Text:
    case Kind::Password:
    case Kind::TextArea: {
        std::string value = field ? field->value : kind() == Kind::TextArea ? "" : get_attr("value", "");
        Layout layout = kind() == Kind::TextArea ? Layout::Wrapped : Layout::Line;
        if (value.empty()) {
            page_.drawTextInBox(hdc, get_attr("placeholder", ""), font, kPlaceholderColor, box, layout);
        } else if (kind() == Kind::Password) {
            std::string dots;
            for (size_t i = 0, n = Text::length(value); i < n; ++i) dots += "•";
            page_.drawTextInBox(hdc, dots, font, color, box, layout);
        } else {
            page_.drawTextInBox(hdc, value, font, color, box, layout);
        }
        return;
    }
    case Kind::Button: page_.drawTextInBox(hdc, buttonTitle(*this, field), font, color, box, Layout::Centred); return;
    case Kind::Checkbox:
    case Kind::Radio: {
        bool checked = field ? field->checked : get_attr("checked") != nullptr;
        if (!checked) return;
        litehtml::position mark(box.x + 2, box.y + 2, box.width - 4, box.height - 4);
        page_.fillBox(hdc, mark, color, kind() == Kind::Radio ? mark.width / 2 : 0);
        return;
    }
    case Kind::Select: {
        litehtml::font_metrics fm;
        get_font(&fm);
        // A box 100 wide with a 16-point line gives 84 to the text and 16 to the arrow. In a box
        // narrower than the line height the arrow takes it all, and drawTextInBox skips the empty
        // text box.
        int arrow = std::min(box.width, fm.height);
        litehtml::position text(box.x, box.y, box.width - arrow, box.height);
        litehtml::position mark(box.x + box.width - arrow, box.y, arrow, box.height);
        page_.drawTextInBox(hdc, chosenOption(field), font, color, text, Layout::Line);
        page_.drawTextInBox(hdc, "▾", font, color, mark, Layout::Centred);
        return;
    }
    }
}

}  // namespace platform
