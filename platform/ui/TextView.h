// A view of multi-line text: the text, font (system 12 by default), colour,
// alignment, and whether the user may edit it. An editable text view becomes
// the first responder when tapped and then takes typed text. Its content
// height is the text wrapped by word within the width less 8 points a side,
// plus 8 points above and below.
#pragma once

#include <string>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/View.h"

namespace platform {

class TextView : public View {
public:
    static constexpr double kInset = 8;

    explicit TextView(Rect frame = {});

    const std::string& text() const { return text_; }
    void setText(std::string text) { text_ = std::move(text); }
    const Font& font() const { return font_; }
    void setFont(const Font& font) { font_ = font; }
    const Color& textColor() const { return textColor_; }
    void setTextColor(const Color& color) { textColor_ = color; }
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment) { alignment_ = alignment; }
    bool isEditable() const { return editable_; }
    void setEditable(bool editable);
    double contentHeight() const;

    bool canBecomeFirstResponder() const override { return editable_; }
    bool acceptsText() const override { return editable_; }
    void insertText(const std::string& text) override { text_ += text; }
    void touchesEnded(const std::vector<Touch>& touches) override;

    std::string kind() const override { return "TextView"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    std::optional<std::string> displayedText() const override { return text_; }

private:
    std::string text_;
    Font font_ = Font::systemFontOfSize(12);
    Color textColor_ = Color::blackColor();
    TextAlignment alignment_ = TextAlignment::Left;
    bool editable_ = true;
};

}  // namespace platform
