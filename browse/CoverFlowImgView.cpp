// The cover-flow tile's views and the mask's tap.
#include "browse/CoverFlowImgView.h"

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"

using namespace platform;

// Builds the tile in two steps: the shared_ptr is made first, then build() adds the poster, the
// mask over it and the mark button last. build() calls shared_from_this(), which needs an owning
// shared_ptr, so it can't run in the constructor.
std::shared_ptr<CoverFlowImgView> CoverFlowImgView::initWithFrame(Rect frame) {
    auto view = std::make_shared<CoverFlowImgView>(frame);
    view->build();
    return view;
}

void CoverFlowImgView::build() {
    setBackgroundColor(Color::whiteColor());
    posterImageView_ = std::make_shared<ImageView>(frame());
    addSubview(posterImageView_);
    maskButton_ = std::make_shared<Button>(frame());
    // The tile owns the button and the button keeps the handler, so a strong capture would form a
    // cycle.
    std::weak_ptr<CoverFlowImgView> weak = std::static_pointer_cast<CoverFlowImgView>(shared_from_this());
    maskButton_->addTargetActionForControlEvents(
        weak,
        [weak](const std::shared_ptr<Control>&) {
            auto self = weak.lock();
            if (!self) return;
            if (auto delegate = self->delegate_.lock()) delegate->coverFlowMaskBtnClicked(self->mediaMid_);
        },
        ControlEventTouchUpInside);
    addSubview(maskButton_);
    markButton_ = std::make_shared<Button>(Rect(250, 20, 50, 50));
    addSubview(markButton_);
}
