// CommentCellStandIn: a comment row until the real comment cell lands: the
// viewer's name over the comment's text.
#pragma once

#include <memory>

#include "platform/ui/TableViewCell.h"

namespace platform {
class Label;
}
class KelvaroComment;

class CommentCellStandIn : public platform::TableViewCell {
public:
    explicit CommentCellStandIn(std::string reuseIdentifier);

    void loadview(const KelvaroComment& comment);

    const std::shared_ptr<platform::Label>& nameLabel() const { return name_; }
    const std::shared_ptr<platform::Label>& contentLabel() const { return content_; }

private:
    std::shared_ptr<platform::Label> name_;
    std::shared_ptr<platform::Label> content_;
};
