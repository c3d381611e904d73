// FocusViewControllerStandIn: the stand-in focus pager.
#include "browse/FocusViewControllerStandIn.h"

#include "Service/KelvaroService.h"
#include "platform/ui/Label.h"

FocusViewControllerStandIn::FocusViewControllerStandIn() : StandInViewController("精选即将开放") { setTitle("精选"); }

void FocusViewControllerStandIn::drawImages() {
    // The result is dropped: the call is there for its effect on the view, ahead of the label's
    // use.
    view();
    noticeLabel()->setText(std::to_string(focusList_.size()) + " 个精选即将开放");
}

void FocusViewControllerStandIn::loadFousItems() {
    KelvaroService::defaultKelvaroService()->getFocusItems(sharedAs<FocusViewControllerStandIn>());
}

void FocusViewControllerStandIn::providerDidGetFocusItems(
    const std::optional<std::vector<std::shared_ptr<KelvaroFocus>>>& items) {
    // A missing or empty answer keeps the list and the notice as they are; otherwise the list is
    // stored first, because drawImages counts it.
    if (!items || items->empty()) return;
    setFocusList(*items);
    drawImages();
}
