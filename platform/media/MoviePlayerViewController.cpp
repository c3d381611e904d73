// MoviePlayerViewController: the player and its view as one screen.
#include "platform/media/MoviePlayerViewController.h"

#include "platform/media/MoviePlayerController.h"
#include "platform/media/MoviePlayerView.h"

namespace platform {

// Makes one movie player, optionally gives it an address, and shows the player's own view as the
// screen's view, in landscape only.
MoviePlayerViewController::MoviePlayerViewController() : MoviePlayerViewController(std::string()) {}

MoviePlayerViewController::MoviePlayerViewController(std::string contentURL)
    : player_(MoviePlayerController::create()) {
    // An empty address is not passed on, so the player keeps its initial empty one and
    // setContentURL() does not run.
    if (!contentURL.empty()) player_->setContentURL(std::move(contentURL));
}

void MoviePlayerViewController::loadView() { setView(player_->view()); }

bool MoviePlayerViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    return orientation == InterfaceOrientation::LandscapeLeft || orientation == InterfaceOrientation::LandscapeRight;
}

}  // namespace platform
