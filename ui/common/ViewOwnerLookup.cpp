// ViewOwnerLookup: the responder-chain walk from a view to its screen.
#include "ui/common/ViewOwnerLookup.h"

#include "platform/ui/View.h"
#include "platform/ui/ViewController.h"

using namespace platform;

// Climbs the responder chain until it meets a controller, with this entry handing straight over to
// the walk.
std::shared_ptr<ViewController> ViewOwnerLookup::firstAvailableUIViewController(const View& view) {
    return traverseResponderChainForUIViewController(view);
}

std::shared_ptr<ViewController> ViewOwnerLookup::traverseResponderChainForUIViewController(const View& view) {
    // Starts above the given view, which is itself not tested.
    std::shared_ptr<Responder> next = view.nextResponder();
    while (next) {
        if (auto controller = std::dynamic_pointer_cast<ViewController>(next)) return controller;
        auto nextView = std::dynamic_pointer_cast<View>(next);
        if (!nextView) return nullptr;
        next = nextView->nextResponder();
    }
    // Reached when the chain runs out without a controller.
    return nullptr;
}
