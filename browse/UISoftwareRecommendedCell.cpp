// The partner row's views and colours.
#include "browse/UISoftwareRecommendedCell.h"

#include "platform/image/Image.h"

using namespace platform;

namespace {

// Builds the row's views once in the constructor at fixed positions and leaves icon and texts
// empty for the table's owner to fill through the accessors. Name and detail use the same two
// greys in opposite roles, so they swap colours when the row is highlighted.
Color rgb255(double r, double g, double b) { return Color(r / 255, g / 255, b / 255, 1); }

std::shared_ptr<Label> makeLabel(const Rect& frame, double fontSize, const Color& text, const Color& highlighted) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(Font::systemFontOfSize(fontSize));
    label->setTextColor(text);
    label->setHighlightedTextColor(highlighted);
    label->setBackgroundColor(Color::clearColor());
    return label;
}

}  // namespace

UISoftwareRecommendedCell::UISoftwareRecommendedCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    auto selected = std::make_shared<View>(bounds());
    selected->setBackgroundColor(rgb255(212, 208, 203));
    setSelectedBackgroundView(selected);

    auto rule = Image::named("software_recommended_line");
    // The rule takes its image's own height, or 0 when the image is missing, and starts 2 points
    // above the bottom of the 58 point row.
    auto ruleView = std::make_shared<ImageView>(Rect(0, 56, bounds().width(), rule ? rule->size().height : 0));
    ruleView->setImage(rule);
    contentView()->addSubview(ruleView);

    softwareImageView_ = std::make_shared<ImageView>(Rect(10, 10, 38, 38));
    contentView()->addSubview(softwareImageView_);

    nameLabel_ = makeLabel(Rect(58, 10, 252, 17), 17, rgb255(102, 102, 104), rgb255(137, 135, 135));
    contentView()->addSubview(nameLabel_);
    // Starts at 37 and is 11 high, so it ends at 48, level with the bottom of the icon.
    detailLabel_ = makeLabel(Rect(58, 37, 252, 11), 11, rgb255(137, 135, 135), rgb255(102, 102, 104));
    contentView()->addSubview(detailLabel_);
}
