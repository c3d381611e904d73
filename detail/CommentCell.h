// CommentCell: one viewer's comment: the avatar, the name, the rating stars
// after the name and the comment's text below, on the comments' background;
// the row grows with the text.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/TableViewCell.h"

class KelvaroComment;
namespace platform {
class ImageView;
class Label;
class TextView;
}  // namespace platform

class CommentCell : public platform::TableViewCell {
public:
    static constexpr double kMinimumTextHeight = 32;

    CommentCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    // Shows the comment.
    void loadview(const KelvaroComment& comment);
    // The name's width in the regular 13-point system font, wrapped by
    // character within 262 points, plus 4.
    static double unamewidth(const std::string& name);

    const std::shared_ptr<platform::Label>& username() const { return username_; }
    const std::shared_ptr<platform::ImageView>& contentImageView() const { return contentImageView_; }
    const std::shared_ptr<platform::ImageView>& faceimg() const { return faceimg_; }
    const std::shared_ptr<platform::TextView>& comment() const { return comment_; }
    const std::shared_ptr<platform::ImageView>& stars() const { return stars_; }

private:
    std::shared_ptr<platform::Label> username_;
    std::shared_ptr<platform::ImageView> contentImageView_;
    std::shared_ptr<platform::ImageView> faceimg_;
    std::shared_ptr<platform::TextView> comment_;
    std::shared_ptr<platform::ImageView> stars_;
};
