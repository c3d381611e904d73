// The screen that holds a movie player: its view is the player's view, and
// the player (moviePlayer) is created with it and lives as long as it does.
#pragma once

#include <memory>

#include "platform/ui/ViewController.h"

namespace platform {

class MoviePlayerController;

class MoviePlayerViewController : public ViewController {
public:
    MoviePlayerViewController();
    // Created with a content address (may be empty).
    explicit MoviePlayerViewController(std::string contentURL);

    const std::shared_ptr<MoviePlayerController>& moviePlayer() const { return player_; }

    void loadView() override;
    bool shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const override;

private:
    std::shared_ptr<MoviePlayerController> player_;
};

}  // namespace platform
