// CoverFlowImgView: a poster tile for a cover-flow strip: a white view with
// the poster, a mask button over it and a mark button in its top right
// corner. A tap on the mask tells the delegate which item was chosen.
#pragma once

#include <memory>
#include <string>

#include "platform/ui/View.h"

namespace platform {
class Button;
class Control;
class ImageView;
}  // namespace platform

class CoverFlowImgViewDelegate {
public:
    virtual ~CoverFlowImgViewDelegate() = default;
    virtual void coverFlowMaskBtnClicked(const std::string& mediaMid) = 0;
};

class CoverFlowImgView : public platform::View {
public:
    static std::shared_ptr<CoverFlowImgView> initWithFrame(platform::Rect frame);
    explicit CoverFlowImgView(platform::Rect frame) : View(frame) {}

    const std::string& mediaMid() const { return mediaMid_; }
    void setMediaMid(std::string mid) { mediaMid_ = std::move(mid); }
    void setDelegate(std::weak_ptr<CoverFlowImgViewDelegate> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::ImageView>& posterImageView() const { return posterImageView_; }
    const std::shared_ptr<platform::Button>& maskButton() const { return maskButton_; }
    const std::shared_ptr<platform::Button>& markButton() const { return markButton_; }

private:
    void build();

    std::string mediaMid_;
    std::weak_ptr<CoverFlowImgViewDelegate> delegate_;
    std::shared_ptr<platform::ImageView> posterImageView_;
    std::shared_ptr<platform::Button> maskButton_;
    std::shared_ptr<platform::Button> markButton_;
};
