// The search bar and its search display: editing, typed text, the results
// table, the search key and the cancel button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/ui/ScreenDump.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/SearchDisplayController.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using SearchBarTest = test::UiFixture;

// One object fills every role, so calls from the bar and from the search display land in a single
// log and their relative order can be checked.
class Home : public ViewController, public SearchBarDelegate, public SearchDisplayDelegate, public TableViewDataSource {
public:
    std::vector<std::string> log;
    // The rows of the results table. They are replaced on each reload question, whether or not the
    // table is then told to reload.
    std::vector<std::string> tips;
    bool allowEditing = true;
    bool reload = false;

    std::optional<bool> searchBarShouldBeginEditing(SearchBar&) override { return allowEditing; }
    void searchBarTextDidChange(SearchBar&, const std::string& text) override { log.push_back("changed " + text); }
    void searchBarSearchButtonClicked(SearchBar& bar) override { log.push_back("search " + bar.text()); }
    void searchBarCancelButtonClicked(SearchBar&) override { log.push_back("cancel"); }
    void searchDisplayControllerWillBeginSearch(SearchDisplayController&) override { log.push_back("willBegin"); }
    void searchDisplayControllerDidEndSearch(SearchDisplayController&) override { log.push_back("didEnd"); }
    // The rows are filled in before the answer is returned, so a table that reloads on true
    // already finds the new ones. For "天" they are "天1" and "天2".
    std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController&,
                                                                               const std::string& text) override {
        log.push_back("shouldReload " + text);
        tips = {text + "1", text + "2"};
        return reload;
    }
    int tableViewNumberOfRowsInSection(TableView&, int) override { return static_cast<int>(tips.size()); }
    // Builds a new cell on each call instead of asking the table for a reusable one.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView&, const IndexPath& p) override {
        auto cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "CellIdentifier");
        cell->textLabel()->setText(tips[p.row]);
        return cell;
    }
};

// Puts the bar into the visible home view before the search display is made for the two. The bar
// covers y from 40 to 84, so the tests' taps at y 60 land on it. Home stays the bar's delegate,
// and both it and the display respond to the same editing.
struct World {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<Home> home = std::make_shared<Home>();
    std::shared_ptr<SearchBar> bar = std::make_shared<SearchBar>(Rect(0, 40, 320, 44));
    std::shared_ptr<SearchDisplayController> display;
    World() {
        window->setRootViewController(home);
        window->makeKeyAndVisible();
        home->view()->addSubview(bar);
        bar->setPlaceholder("搜索");
        bar->setDelegate(home);
        display = SearchDisplayController::create(bar, home);
        display->setDelegate(home);
        display->setSearchResultsDataSource(home);
    }
};

TEST_F(SearchBarTest, TappingActivatesTheSearchAndTypingAsksForTheResults) {
    World w;
    // A refusal has to stop both things: the bar must not become first responder and the display
    // must not become active.
    w.home->allowEditing = false;
    w.window->tapAt({100, 60});
    EXPECT_FALSE(w.bar->isFirstResponder());
    EXPECT_FALSE(w.display->isActive());

    w.home->allowEditing = true;
    w.window->tapAt({100, 60});
    EXPECT_TRUE(w.bar->isFirstResponder());
    EXPECT_TRUE(w.display->isActive());
    EXPECT_TRUE(w.bar->showsCancelButton());
    EXPECT_EQ(w.display->searchResultsTableView()->superview(), nullptr);  // nothing typed yet

    w.bar->insertText("天");
    // The first entry comes from the tap, the other two from the typed character: the bar's
    // delegate hears of the text before the display's delegate is asked about reloading.
    EXPECT_EQ(w.home->log, (std::vector<std::string>{"willBegin", "changed 天", "shouldReload 天"}));
    auto table = w.display->searchResultsTableView();
    EXPECT_EQ(table->superview(), w.home->view());
    EXPECT_EQ(table->frame().y(), 84);  // below the bar
    // The data source already has two rows at this point, so the zero shows that the table was
    // really not reloaded.
    EXPECT_EQ(table->numberOfRowsInSection(0), 0);  // the delegate said not to reload
    w.home->reload = true;
    // The question carries the bar's whole text and not just the new character, so the rows become
    // "天龙1" and "天龙2".
    w.bar->insertText("龙");
    EXPECT_EQ(table->numberOfRowsInSection(0), 2);
    EXPECT_NE(ScreenDump::render().find("Label (10,0,300,44) \"天龙1\""), std::string::npos);

    w.bar->pressSearchButton();
    EXPECT_EQ(w.home->log.back(), "search 天龙");
}

TEST_F(SearchBarTest, TheCancelButtonEndsTheSearchAndKeepsTheText) {
    World w;
    w.window->tapAt({100, 60});
    w.bar->insertText("abc");
    // The button is a direct subview the client may retitle.
    auto button = std::dynamic_pointer_cast<Button>(w.bar->subviews().back());
    // Checks that the last direct subview is the cancel button before the cast pointer is used
    // below.
    ASSERT_EQ(button, w.bar->cancelButton());
    button->setTitleForState("取消", ControlStateNormal);
    // Laid out before the centre is taken, so that the tap uses the button's current frame after
    // the title change.
    w.bar->layoutIfNeeded();
    Point centre = button->convertPointToView({button->bounds().midX(), button->bounds().midY()}, nullptr);
    w.window->tapAt(centre);
    // The display's end is the last thing told, so the "cancel" entry looked for next must have
    // come before it.
    EXPECT_EQ(w.home->log.back(), "didEnd");
    EXPECT_NE(std::find(w.home->log.begin(), w.home->log.end(), "cancel"), w.home->log.end());
    EXPECT_FALSE(w.display->isActive());
    EXPECT_FALSE(w.bar->isFirstResponder());
    EXPECT_TRUE(w.bar->cancelButton()->isHidden());
    EXPECT_EQ(w.display->searchResultsTableView()->superview(), nullptr);
    EXPECT_EQ(w.bar->text(), "abc");
    EXPECT_EQ(ScreenDump::line(*w.bar), "SearchBar (0,40,320,44) \"abc\"");
}

// The field's clear button shows while the bar holds text (typed or set) and
// stays out of the bar's direct subviews, so a client retitling the cancel
// button among them leaves it alone. Its tap empties the text as typing
// would tell it, and starts editing.
TEST_F(SearchBarTest, TheClearButtonShowsWhileThereIsTextAndEmptiesIt) {
    World w;
    const auto& clear = w.bar->clearButton();
    w.bar->layoutIfNeeded();
    EXPECT_TRUE(clear->isHidden());
    // Text set from code shows the button but tells the delegates nothing: the log checked below
    // starts with the entries from the tap.
    w.bar->setText("锦绣");
    EXPECT_FALSE(clear->isHidden());
    for (const auto& subview : w.bar->subviews()) {
        if (auto button = std::dynamic_pointer_cast<Button>(subview)) button->setTitleForState("取消", ControlStateNormal);
    }
    EXPECT_EQ(clear->titleForState(ControlStateNormal), "×");
    w.bar->layoutIfNeeded();
    // The newline in the search string makes sure that nothing, such as a state word, follows the
    // title on the button's line.
    EXPECT_NE(ScreenDump::render().find("    Button (280,2,26,26) \"×\"\n"), std::string::npos) << ScreenDump::render();

    // The button is 26 by 26, so (13,13) is its centre, converted to the window coordinates that
    // tapAt takes.
    w.window->tapAt(clear->convertPointToView({13, 13}, nullptr));
    EXPECT_EQ(w.bar->text(), "");
    EXPECT_TRUE(clear->isHidden());
    EXPECT_TRUE(w.bar->isFirstResponder());
    // The text is emptied and reported first, and only then does the search begin. The first two
    // entries end in a space because the text after it is empty.
    EXPECT_EQ(w.home->log, (std::vector<std::string>{"changed ", "shouldReload ", "willBegin"}));
    EXPECT_EQ(ScreenDump::render().find("×"), std::string::npos);

    w.bar->insertText("天");
    EXPECT_FALSE(clear->isHidden());
}

}  // namespace
}  // namespace platform
