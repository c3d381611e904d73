// FocusViewControllerStandIn: the focus pager until it is built. Titled
// "精选"; it takes the home page's focus list (setFocusList, drawImages), or,
// when the home page has none, asks the service for the list itself
// (loadFousItems) and shows what arrives.
#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "Service/FocusProviderProtocol.h"
#include "browse/StandInViewController.h"

class FocusViewControllerStandIn : public StandInViewController, public FocusProviderProtocol {
public:
    FocusViewControllerStandIn();

    const std::vector<std::shared_ptr<KelvaroFocus>>& focusList() const { return focusList_; }
    void setFocusList(std::vector<std::shared_ptr<KelvaroFocus>> list) { focusList_ = std::move(list); }
    // Shows the list: here, how many items it holds.
    void drawImages();
    // Requests the focus list with this screen as the delegate.
    void loadFousItems();

    void providerDidGetFocusItems(const std::optional<std::vector<std::shared_ptr<KelvaroFocus>>>& items) override;

private:
    std::vector<std::shared_ptr<KelvaroFocus>> focusList_;
};
