// HomePageStandIn: the stand-in root screen.
#include "tests/core/HomePageStandIn.h"

#include "Service/KelvaroService.h"
#include "platform/ui/Label.h"
#include "platform/ui/Screen.h"

using namespace platform;

// Builds a view of the application frame's size with one centred label, and asks the shared
// service for the focus items once that view has loaded. The service is handed this screen as the
// receiver, and the answer comes back through providerDidGetFocusItems, which replaces the kept
// list.
void HomePageStandIn::loadView() {
    auto view = std::make_shared<View>(Rect(0, 0, Screen::applicationFrame().width(), Screen::applicationFrame().height()));
    auto label = std::make_shared<Label>(Rect(20, 180, view->bounds().width() - 40, 24));
    label->setText("欢迎使用澜悦");
    label->setFont(Font::boldSystemFontOfSize(20));
    label->setTextAlignment(TextAlignment::Center);
    label->setBackgroundColor(Color::clearColor());
    view->addSubview(label);
    setView(view);
}

void HomePageStandIn::viewDidLoad() { loadFousItems(); }

void HomePageStandIn::loadFousItems() {
    KelvaroService::defaultKelvaroService()->getFocusItems(sharedAs<HomePageStandIn>());
}

void HomePageStandIn::providerDidGetFocusItems(const std::optional<std::vector<std::shared_ptr<KelvaroFocus>>>& items) {
    // An absent answer keeps the earlier list; a present but empty one clears it.
    if (items) focusList_ = *items;
}
