// The pager's touch handling: a tap opens, a swipe only pages.
#include "browse/SwipeView.h"

#include "browse/FocusViewController.h"

using namespace platform;

// Uses dirString_ as a flag across one touch: cleared at the start, set by any movement and read
// at the end, with the base class handling each event too.
void SwipeView::touchesBegan(const std::vector<Touch>& touches) {
    dirString_.reset();
    ScrollView::touchesBegan(touches);
}

void SwipeView::touchesMoved(const std::vector<Touch>& touches) {
    dirString_ = "moved";
    ScrollView::touchesMoved(touches);
}

void SwipeView::touchesEnded(const std::vector<Touch>& touches) {
    ScrollView::touchesEnded(touches);
    if (dirString_) return;
    // The controller is held weakly, so a tap after it has gone does nothing.
    if (auto controller = controller_.lock()) controller->showMediaDetailViewController();
}
