// CommonCell: builds the shared row look.
#include "ui/common/CommonCell.h"

#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"

using namespace platform;

namespace {

// Dresses a table row once, in its constructor: both labels are styled, then the arrow, the
// selected background and the bottom line are placed from the sizes the row has at that moment.
const Font kCellFont = Font::boldSystemFontOfSize(15.5);

void styleLabel(Label* label, const Color& color) {
    if (!label) return;
    label->setFont(kCellFont);
    label->setTextColor(color);
    // Same colour as the normal state, so the text does not change when the row is highlighted.
    label->setHighlightedTextColor(color);
}

}  // namespace

CommonCell::CommonCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    styleLabel(textLabel().get(), Color(110 / 255.0, 110 / 255.0, 110 / 255.0, 1));
    styleLabel(detailTextLabel().get(), Color(223 / 255.0, 104 / 255.0, 30 / 255.0, 1));

    auto arrow = std::make_shared<ImageView>(Image::named("C2.1.1.1_arrow.png"));
    Rect arrowFrame = arrow->frame();
    // A content view 320 points wide puts the arrow at x = 297.5; the frame keeps its size.
    arrowFrame.origin = {contentView()->bounds().size.width - 22.5, 15};
    arrow->setFrame(arrowFrame);
    setAccessoryView(arrow);

    auto selected = std::make_shared<View>(frame());
    selected->setBackgroundColor(Color(212 / 255.0, 208 / 255.0, 203 / 255.0, 1));
    setSelectedBackgroundView(selected);

    auto line = std::make_shared<ImageView>(Image::named("separatorLine.png"));
    double lineHeight = line->image() ? line->image()->size().height : 0;
    // A missing image gives the line height 0 instead of failing.
    line->setFrame(Rect(0, frame().size.height - 1, frame().size.width, lineHeight));
    contentView()->addSubview(line);
}
