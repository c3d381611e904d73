// commentcellheader: the head of a list of comments: the "评论" title over a
// header image, the total in numLabel, and a rule under it; createFooter
// makes the bottom edge of the comments.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {
class Label;
}

class commentcellheader : public platform::View {
public:
    // Views take their children once they are owned, so headers are made here.
    static std::shared_ptr<commentcellheader> initWithFrame(platform::Rect frame);
    explicit commentcellheader(platform::Rect frame = {}) : View(frame) {}

    // A negative number leaves the label as it is; else "(%d条)".
    void setNum(int num);
    // A clear view holding the bottom edge image at (10, offset).
    static std::shared_ptr<platform::View> createFooter(double offset);

    const std::shared_ptr<platform::Label>& numLabel() const { return numLabel_; }

private:
    std::shared_ptr<platform::Label> numLabel_;
};
