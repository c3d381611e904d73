// HomePageStandIn: a minimal root screen for runs that do not want the real
// home page (the application delegate's tests): a screen titled by the
// application delegate with a welcome line, which asks for the focus list
// when its view loads and whenever it is told to, and keeps the last list it
// received. The client itself starts on HomePageViewController.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Service/FocusProviderProtocol.h"
#include "core/HomePagePort.h"
#include "platform/ui/ViewController.h"

class HomePageStandIn : public platform::ViewController, public HomePagePort, public FocusProviderProtocol {
public:
    HomePageStandIn() = default;

    void loadView() override;
    void viewDidLoad() override;
    void loadFousItems() override;

    void providerDidGetFocusItems(const std::optional<std::vector<std::shared_ptr<KelvaroFocus>>>& items) override;

    const std::vector<std::shared_ptr<KelvaroFocus>>& focusList() const { return focusList_; }

private:
    std::vector<std::shared_ptr<KelvaroFocus>> focusList_;
};
