// The comment row's views and what it shows of a comment.
#include "detail/CommentCell.h"

#include <cstdio>

#include "Service/KelvaroComment.h"
#include "detail/DetailLook.h"
#include "platform/foundation/Value.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {

// An image view at the origin in the image's own size.
std::shared_ptr<ImageView> imageAt(const char* name, Point origin) {
    auto view = std::make_shared<ImageView>(Image::named(name));
    view->setFrame(Rect(origin, view->frame().size));
    return view;
}

void setHeight(View& view, double height) {
    Rect f = view.frame();
    view.setFrame(Rect(f.x(), f.y(), f.width(), height));
}

}  // namespace

// Builds the subviews once with starting frames; loadview later sets the heights and moves the
// stars. The visible parts all sit in contentImageView_, so a caller can shift the whole row by
// moving that one view.
CommentCell::CommentCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    auto background = std::make_shared<View>(frame());
    background->setBackgroundColor(Color::clearColor());
    setBackgroundView(background);
    setSelectionStyle(TableViewCellSelectionStyle::None);

    auto middle = Image::named("D0_middle.png");
    // Without the picture the width is 0. The height of 60 holds only until loadview sets it from
    // the text.
    contentImageView_ = std::make_shared<ImageView>(Rect(0, 0, middle ? middle->size().width : 0, 60));
    contentImageView_->setImage(middle);
    contentImageView_->addSubview(imageAt("D0_line2.png", Point{0, 0}));

    faceimg_ = std::make_shared<ImageView>(Rect(10, 11, 32, 32));
    contentImageView_->addSubview(faceimg_);

    Rect face = faceimg_->frame();
    username_ = std::make_shared<Label>(Rect(face.maxX() + 9, 10, 100, 13));
    username_->setFont(Font::boldSystemFontOfSize(13));
    username_->setTextColor(DetailLook::textGrey());
    username_->setBackgroundColor(Color::clearColor());
    username_->setUserInteractionEnabled(false);
    contentImageView_->addSubview(username_);

    Rect name = username_->frame();
    // Starts at the right edge of the name label, 51 + 100 = 151; loadview then moves it to the
    // end of the name's text.
    stars_ = imageAt("D0_c_star0.png", Point{name.maxX(), name.y() + 1});
    contentImageView_->addSubview(stars_);

    // The top is 10 - 3 + 13 - 4 = 16 and the left edge 42. CommentListViewController measures row
    // heights with a text view of the same width, 259, and the same 11-point font, so a change
    // here must be made there too.
    comment_ = std::make_shared<TextView>(Rect(face.maxX(), name.y() - 3 + name.height() - 4, 259, 20));
    comment_->setFont(Font::systemFontOfSize(11));
    comment_->setBackgroundColor(Color::clearColor());
    comment_->setTextColor(DetailLook::textGrey());
    comment_->setUserInteractionEnabled(false);
    comment_->setEditable(false);
    contentImageView_->addSubview(comment_);

    contentView()->addSubview(contentImageView_);
}

double CommentCell::unamewidth(const std::string& name) {
    Size size = TextMetrics::sizeWithFontConstrainedToSize(name, Font::systemFontOfSize(13), Size{262, 1e9},
                                                           LineBreakMode::CharacterWrap);
    return size.width + 4;
}

void CommentCell::loadview(const KelvaroComment& comment) {
    username_->setText(comment.uname().value_or(""));
    comment_->setText(comment.content().value_or(""));
    // Measured only after the new text is set, as a reused cell would otherwise answer for its
    // previous comment.
    double textHeight = std::max(comment_->contentHeight(), kMinimumTextHeight);
    setHeight(*comment_, textHeight);
    // A text 60 high gives 16 + 60 = 76, the same as the row height the list answers; a text at
    // the minimum gives 16 + 32 + 2 = 50.
    setHeight(*contentImageView_, comment_->frame().y() + textHeight + (textHeight == kMinimumTextHeight ? 2 : 0));

    faceimg_->setImageWithURLPlaceholderImage(comment.uhpic().value_or(""), nullptr);

    // A comment without stars counts as none.
    int stars = comment.stars() ? value::intValue(Value(*comment.stars())) : 0;
    if (stars >= 0 && stars <= 5) {
        // The number is a single digit here, so the name has 14 characters, such as
        // D0_c_star4.png, and fits.
        char imageName[32];
        std::snprintf(imageName, sizeof imageName, "D0_c_star%d.png", stars);
        stars_->setImage(Image::named(imageName));
    }
    // A name measuring 60 gives unamewidth 64 and puts the stars at 51 + 64 = 115.
    Rect s = stars_->frame();
    stars_->setFrame(Rect(username_->frame().x() + unamewidth(comment.uname().value_or("")), s.y(), s.width(), s.height()));
}
