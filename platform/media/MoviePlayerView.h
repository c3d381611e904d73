// The movie player's view: draws the player's current picture, scaled to fit
// its bounds on black, and holds the done control ("完成") in its top-left
// corner. The screen dump shows the playback time, the duration and the load
// state. Main-thread view.
#pragma once

#include <memory>

#include "platform/ui/View.h"

namespace platform {

class Button;
class MoviePlayerController;

class MoviePlayerView : public View {
public:
    static constexpr const char* kDoneTitle = "完成";

    // A view for the player, with its done control.
    static std::shared_ptr<MoviePlayerView> create(std::weak_ptr<MoviePlayerController> player);
    explicit MoviePlayerView(std::weak_ptr<MoviePlayerController> player);

    const std::shared_ptr<Button>& doneButton() const { return done_; }

    void drawRect(DrawingContext& context, const Rect& rect) override;
    std::string kind() const override { return "MoviePlayerView"; }
    void dumpFields(std::vector<std::string>& fields) const override;

private:
    std::weak_ptr<MoviePlayerController> player_;
    std::shared_ptr<Button> done_;
};

}  // namespace platform
