// A form control of a web page (an input, a textarea or a select) as the page
// engine lays it out and draws it: an inline box of the control's own size
// where the page's style leaves the width or height open (a text field of
// `size` characters, a textarea of `cols` x `rows`, a button as wide as its
// title, a 13-point checkbox or radio button, a select as wide as its longest
// option), its background and borders as styled, and inside what the control
// shows: a field's value (its placeholder, greyed, while empty; dots for a
// password), a button's title, the mark of a checked box, a select's chosen
// option. The values are those of the web view's form model (HtmlDocument),
// so filling in a field changes what is drawn. The control's markup children
// (a textarea's text, a select's options) are read by the form model and are
// not laid out here.
#pragma once

#include <litehtml/litehtml.h>

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

namespace platform {

class HtmlPageContainer;

class HtmlFormControl : public litehtml::html_tag {
public:
    enum class Kind { Text, Password, TextArea, Button, Checkbox, Radio, Select };

    // `page` lays the document out and outlives it.
    HtmlFormControl(const std::shared_ptr<litehtml::document>& doc, HtmlPageContainer& page);

    Kind kind() const;
    // Which field of the form model this control shows: its form's place
    // among the page's forms and its own among that form's fields. Nothing
    // for a control outside any form.
    struct Slot {
        size_t form = 0;
        size_t field = 0;
    };
    const std::optional<Slot>& slot() const { return slot_; }
    void setSlot(Slot slot) { slot_ = slot; }

    bool appendChild(const litehtml::element::ptr& el) override;
    int render(int x, int y, int max_width, bool second_pass = false) override;
    void draw(litehtml::uint_ptr hdc, int x, int y, const litehtml::position* clip) override;

private:
    // The content box the control takes where the style sets no size.
    litehtml::size ownSize();

    HtmlPageContainer& page_;
    std::optional<Slot> slot_;
};

}  // namespace platform
