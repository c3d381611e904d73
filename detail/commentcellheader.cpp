// The comments' header and bottom edge.
#include "detail/commentcellheader.h"

#include <string>

#include "detail/DetailLook.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

using namespace platform;

namespace {
// An image view at `origin` in the image's own size.
std::shared_ptr<ImageView> imageAt(const char* name, Point origin) {
    auto view = std::make_shared<ImageView>(Image::named(name));
    // The size set from the image is kept, and only the origin is replaced.
    Rect f = view->frame();
    view->setFrame(Rect(origin, f.size));
    return view;
}

std::shared_ptr<Label> greyLabel(Rect frame, Font font) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(DetailLook::textGrey());
    label->setBackgroundColor(Color::clearColor());
    return label;
}
}  // namespace

std::shared_ptr<commentcellheader> commentcellheader::initWithFrame(Rect frame) {
    auto self = std::make_shared<commentcellheader>(frame);
    auto container = std::make_shared<View>();
    container->setBackgroundColor(Color::clearColor());
    auto header = imageAt("D0_header.png", Point{10, 0});
    // The positions of the title and the number are relative to the header image, which itself
    // starts at x = 10, so the title stands at x = 20 in the container.
    auto title = greyLabel(Rect(10, 9, 35, 15), Font::boldSystemFontOfSize(15));
    title->setText("评论");
    header->addSubview(title);
    // Kept in a member because setNum fills it later; until then it has no text.
    self->numLabel_ = greyLabel(Rect(42, 11, 280, 15), Font::systemFontOfSize(12));
    header->addSubview(self->numLabel_);
    header->addSubview(imageAt("D0_line2.png", Point{0, 34}));
    container->addSubview(header);
    self->addSubview(container);
    return self;
}

void commentcellheader::setNum(int num) {
    if (num < 0) return;
    // The label is made only in initWithFrame, so the header must come from there. Zero is written
    // too, as "(0条)".
    numLabel_->setText("(" + std::to_string(num) + "条)");
}

// Needs no header object; the view returned is attached to nothing, and the caller places it.
std::shared_ptr<View> commentcellheader::createFooter(double offset) {
    auto footer = std::make_shared<View>();
    footer->setBackgroundColor(Color::clearColor());
    footer->addSubview(imageAt("D0_bottom2.png", Point{10, offset}));
    return footer;
}
