// The partner page as a user sees it: its one row with the partner's icon,
// name and detail, and a tap on the row opening the partner's statistics link
// in the system, only when the partner server is a web address.
#include <gtest/gtest.h>

#include "browse/SoftwareRecommendedViewController.h"
#include "browse/UISoftwareRecommendedCell.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"
#include "tests/core/ClientWorld.h"

using namespace platform;

namespace {

class PartnerPageTest : public ClientWorld {
protected:
    void show(const std::string& partnerServer) {
        Settings settings = Settings::current();
        settings.partnerServer = partnerServer;
        Settings::setCurrent(settings);
        page = std::make_shared<SoftwareRecommendedViewController>();
        navigation = showInWindow(page);
        ASSERT_EQ(page->layoutError(), "");
        ASSERT_NE(page->tableView(), nullptr);
        shownWindow->layoutIfNeeded();
    }

    // A finger down and up in the middle of the row.
    void tapRow() {
        Point centre = page->tableView()->convertPointToView({160, 29}, nullptr);
        shownWindow->sendTouch(TouchPhase::Began, centre);
        shownWindow->sendTouch(TouchPhase::Ended, centre);
    }

    std::shared_ptr<SoftwareRecommendedViewController> page;
    std::shared_ptr<NavigationController> navigation;
};

TEST_F(PartnerPageTest, ShowsTheOneRow) {
    show("http://partner.example");
    auto& table = *page->tableView();
    EXPECT_EQ(table.numberOfRowsInSection(0), 1);
    auto cell = std::dynamic_pointer_cast<UISoftwareRecommendedCell>(table.cellForRowAtIndexPath({0, 0}));
    ASSERT_NE(cell, nullptr);
    EXPECT_EQ(cell->frame().height(), 58);
    EXPECT_EQ(cell->reuseIdentifier(), "SoftwareRecommendedCellIdentifier");
    EXPECT_EQ(cell->nameLabel()->text(), "Zorvan助手");
    EXPECT_EQ(cell->detailLabel()->text(), "Zorvan手机助手帮助您第一时间发现最热门、最好玩的...");
    ASSERT_NE(cell->softwareImageView()->image(), nullptr);
    EXPECT_EQ(cell->softwareImageView()->frame(), Rect(10, 10, 38, 38));
}

TEST_F(PartnerPageTest, ATapOpensOnlyWebAddresses) {
    struct Case {
        const char* server;
        const char* opened;  // nullptr: nothing opened
    };
    const Case cases[] = {
        {"http://partner.example", "http://partner.example/stat.ashx?act=110&ituneschl=146"},
        {"https://partner.example/", "https://partner.example/stat.ashx?act=110&ituneschl=146"},
        {"HTTP://partner.example", "HTTP://partner.example/stat.ashx?act=110&ituneschl=146"},
        {"file:///etc/passwd", nullptr},
        {"javascript:alert(1)", nullptr},
        {"", nullptr},
    };
    for (const auto& c : cases) {
        Application::shared().reset();
        show(c.server);
        tapRow();
        const auto& opened = Application::shared().openedURLs();
        if (c.opened) {
            ASSERT_EQ(opened.size(), 1u) << c.server;
            EXPECT_EQ(opened[0], c.opened);
        } else {
            EXPECT_TRUE(opened.empty()) << c.server;
        }
    }
}

}  // namespace
