// MoviePlayerView: the picture, the done control and the dump line.
#include "platform/media/MoviePlayerView.h"

#include <algorithm>
#include <cstdio>

#include "platform/image/Image.h"
#include "platform/media/MoviePlayerController.h"
#include "platform/ui/Button.h"
#include "platform/ui/DrawingContext.h"

namespace platform {

namespace {

std::string seconds(double value) {
    char text[32];
    std::snprintf(text, sizeof text, "%.1f", value);
    return text;
}

}  // namespace

MoviePlayerView::MoviePlayerView(std::weak_ptr<MoviePlayerController> player) : player_(std::move(player)) {
    setBackgroundColor(Color::blackColor());
}

std::shared_ptr<MoviePlayerView> MoviePlayerView::create(std::weak_ptr<MoviePlayerController> player) {
    auto view = std::make_shared<MoviePlayerView>(player);
    view->done_ = std::make_shared<Button>(Rect{5, 20, 50, 30});
    view->done_->setTitleForState(kDoneTitle, ControlStateNormal);
    if (auto p = player.lock())
        view->done_->addTargetActionForControlEvents(
            std::weak_ptr<const void>(p),
            [player](const std::shared_ptr<Control>&) {
                if (auto self = player.lock()) self->done();
            },
            ControlEventTouchUpInside);
    view->addSubview(view->done_);
    return view;
}

void MoviePlayerView::drawRect(DrawingContext& context, const Rect& rect) {
    (void)rect;
    context.setFillColor(Color::blackColor());
    context.fillRect(bounds());
    auto player = player_.lock();
    auto image = player ? player->currentImage() : nullptr;
    if (!image) return;
    const Size picture = image->size();
    if (picture.width <= 0 || picture.height <= 0) return;
    const double scale = std::min(bounds().size.width / picture.width, bounds().size.height / picture.height);
    const Size drawn{picture.width * scale, picture.height * scale};
    context.drawImageInRect(*image, Rect{{(bounds().size.width - drawn.width) / 2, (bounds().size.height - drawn.height) / 2},
                                         drawn});
}

void MoviePlayerView::dumpFields(std::vector<std::string>& fields) const {
    View::dumpFields(fields);
    auto player = player_.lock();
    if (!player) return;
    fields.push_back("time=" + seconds(player->currentPlaybackTime()));
    if (player->duration() > 0) fields.push_back("duration=" + seconds(player->duration()));
    const unsigned load = player->loadState();
    fields.push_back(std::string("load=") + ((load & MovieLoadStateStalled)        ? "stalled"
                                             : (load & MovieLoadStatePlaythroughOK) ? "playing"
                                                                                    : "loading"));
    if (auto image = player->currentImage())
        fields.push_back("picture=" + std::to_string(image->pixelWidth()) + "x" + std::to_string(image->pixelHeight()));
}

}  // namespace platform
