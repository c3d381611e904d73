// The stand-in comment row.
#include "detail/CommentCellStandIn.h"

#include "Service/KelvaroComment.h"
#include "detail/DetailLook.h"
#include "platform/ui/Label.h"

using namespace platform;

// Lays out a name label above a text label, both at fixed frames; loadview only fills in the two
// texts and leaves the layout alone.
CommentCellStandIn::CommentCellStandIn(std::string reuseIdentifier)
    : TableViewCell(TableViewCellStyle::Default, std::move(reuseIdentifier)),
      name_(std::make_shared<Label>(Rect(20, 4, 260, 16))),
      content_(std::make_shared<Label>(Rect(20, 22, 260, 20))) {
    name_->setFont(Font::systemFontOfSize(13));
    content_->setFont(Font::systemFontOfSize(11));
    content_->setNumberOfLines(0);
    for (const auto& label : {name_, content_}) {
        label->setTextColor(DetailLook::textGrey());
        label->setBackgroundColor(Color::clearColor());
        contentView()->addSubview(label);
    }
}

void CommentCellStandIn::loadview(const KelvaroComment& comment) {
    // A missing name or text is set as "", so a reused row does not keep the previous comment's
    // words.
    name_->setText(comment.uname().value_or(""));
    content_->setText(comment.content().value_or(""));
}
