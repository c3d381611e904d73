// Layout files: a screen loaded from one gets its views, outlets and actions;
// a missing or broken file is one clear error naming the file and the entry.
#include <gtest/gtest.h>

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TableView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

// Writes JSON layout files, loads them through a view controller and checks the resulting view
// tree or the exact error text. This screen offers two outlets and one action for the layouts to
// name. The names are bound in the constructor because the layout is loaded later, when view() is
// called; layoutError() is read after that and is empty on success.
class HomeScreen : public ViewController {
public:
    explicit HomeScreen(std::string nib) : ViewController(std::move(nib)) {
        // The member's type limits what the outlet accepts: a layout that gives "banner" to a
        // Button is refused with an error.
        bindOutlet("banner", banner);
        bindOutlet("titleLabel", titleLabel);
        // The colon is part of the name, and layouts write it too.
        registerAction("back:", &HomeScreen::back);
    }
    // Keeps each sender, so a test can check both how often the action ran and which control sent
    // it.
    void back(const std::shared_ptr<Control>& sender) { backs.push_back(sender); }

    std::shared_ptr<ImageView> banner;
    std::shared_ptr<Label> titleLabel;
    std::vector<std::shared_ptr<Control>> backs;
};

// The pictures are referred to by file name and have to exist before the layout is loaded. The tag
// 5 is how the test finds the button, which has no outlet.
const char* kHome = R"({
  "kind": "View", "frame": [0, 0, 320, 416], "backgroundColor": {"pattern": "background.png"},
  "subviews": [
    {"kind": "ImageView", "frame": [0, 0, 320, 40], "image": "banner.png", "outlet": "banner"},
    {"kind": "Label", "frame": [10, 50, 300, 20], "text": "澜悦", "outlet": "titleLabel",
     "font": {"size": 16, "bold": true}, "textColor": "#C3BDB6", "textAlignment": "center", "numberOfLines": 0},
    {"kind": "Button", "frame": [10, 80, 60, 30], "tag": 5,
     "titles": {"normal": "返回", "highlighted": "返回!"}, "backgroundImage": "banner.png",
     "actions": [{"event": "touchUpInside", "action": "back:"}]}
  ]})";

using LayoutLoaderTest = test::UiFixture;

TEST_F(LayoutLoaderTest, LoadsTheTreeAndConnectsOutletsAndActions) {
    // Written before view() is called, since that call loads the layout and its pictures. The size
    // 320 by 40 is checked on the banner below.
    writeImage("banner.png", 320, 40);
    writeImage("background.png", 8, 8);
    writeLayout("HomePageViewController", kHome);
    auto screen = std::make_shared<HomeScreen>("HomePageViewController");
    auto view = screen->view();
    EXPECT_EQ(screen->layoutError(), "");
    ASSERT_EQ(view->subviews().size(), 3u);
    EXPECT_EQ(view->backgroundColor()->patternImage()->name(), "background.png");
    ASSERT_NE(screen->banner, nullptr);
    // Compares the pointers: the outlet holds the very view in the tree, not a second one built
    // from the same entry.
    EXPECT_EQ(screen->banner, view->subviews()[0]);
    EXPECT_EQ(screen->banner->image()->size(), (Size{320, 40}));
    ASSERT_NE(screen->titleLabel, nullptr);
    EXPECT_EQ(screen->titleLabel->text(), "澜悦");
    EXPECT_EQ(screen->titleLabel->font(), Font::boldSystemFontOfSize(16));
    // #C3BDB6 by its hex pairs: C3 is 195, BD is 189 and B6 is 182, each divided by 255.
    EXPECT_EQ(screen->titleLabel->textColor(), Color(195 / 255.0, 189 / 255.0, 182 / 255.0, 1));
    EXPECT_EQ(screen->titleLabel->textAlignment(), TextAlignment::Center);
    // Looking the outlet up by name gives the same object as the bound member.
    EXPECT_EQ(screen->outlet("banner"), screen->banner);

    auto button = std::dynamic_pointer_cast<Button>(view->viewWithTag(5));
    ASSERT_NE(button, nullptr);
    // The "!" sets this title apart from the normal one, so falling back to the normal title would
    // show.
    EXPECT_EQ(button->titleForState(ControlStateHighlighted), "返回!");
    auto window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    window->setRootViewController(screen);
    window->makeKeyAndVisible();
    // Window coordinates: the screen's view starts at y 20, so the tap lands at (30,90) in it,
    // inside the button's 10 to 70 by 80 to 110.
    window->tapAt({30, 20 + 90});
    ASSERT_EQ(screen->backs.size(), 1u);
    EXPECT_EQ(screen->backs[0], button);
}

TEST_F(LayoutLoaderTest, BrokenFilesNameTheFileAndTheEntry) {
    struct Case {
        const char* json;
        const char* error;
    };
    // Each error gives the path of the entry, counting children from 0, so /subviews/1 is the
    // second child. The kind follows in parentheses; it is left out when the entry has none, and
    // the whole entry is left out when the text does not parse as JSON.
    const Case cases[] = {
        {R"({"kind": "View", "subviews": [{"kind": "Buton"}]})",
         R"(layout "Broken.json", entry /subviews/0 (Buton): unknown kind "Buton")"},
        {R"({"kind": "View", "subviews": [{"kind": "Label"}, {"kind": "Button", "titel": "x"}]})",
         R"(layout "Broken.json", entry /subviews/1 (Button): unknown property "titel")"},
        {R"({"kind": "Label", "frame": [0, 0, "wide", 20]})",
         R"(layout "Broken.json", entry / (Label): property "frame" expects [x, y, width, height])"},
        {R"({"kind": "View", "subviews": [{"kind": "Label", "outlet": "nope"}]})",
         R"(layout "Broken.json", entry /subviews/0 (Label): the screen has no outlet "nope")"},
        {R"({"kind": "View", "subviews": [{"kind": "Button", "outlet": "banner"}]})",
         R"(layout "Broken.json", entry /subviews/0 (Button): outlet "banner" cannot take a Button)"},
        {R"({"kind": "View", "subviews": [{"kind": "Button", "action": "play:"}]})",
         R"(layout "Broken.json", entry /subviews/0 (Button): the screen has no action "play:")"},
        {R"({"kind": "View", "subviews": [{"kind": "Label", "action": "back:"}]})",
         R"(layout "Broken.json", entry /subviews/0 (Label): only controls take actions)"},
        {R"({"frame": [0, 0, 1, 1]})", R"(layout "Broken.json", entry /: has no "kind")"},
        {R"({"kind": "View", )", R"(layout "Broken.json": not valid JSON)"},
    };
    // The cases share one file name, each overwriting the last, while the screen is new each time
    // and so starts with empty outlets.
    for (const auto& c : cases) {
        writeLayout("Broken", c.json);
        auto screen = std::make_shared<HomeScreen>("Broken");
        auto view = screen->view();
        EXPECT_EQ(screen->layoutError(), c.error) << c.json;
        // The screen still has a view to show, and no outlet from the failed load.
        ASSERT_NE(view, nullptr);
        EXPECT_TRUE(view->subviews().empty());
        EXPECT_EQ(screen->titleLabel, nullptr);
    }
    auto missing = std::make_shared<HomeScreen>("Missing");
    missing->view();
    // Only the start of the message is compared, as the folder after it depends on where the test
    // runs. The same words further along would not count, because rfind with position 0 matches
    // only at the beginning.
    EXPECT_EQ(missing->layoutError().rfind("layout \"Missing.json\": no such file in ", 0), 0u) << missing->layoutError();
}

TEST_F(LayoutLoaderTest, LoadsScrollingSearchAndWebKinds) {
    // The grouped style is part of the kind's name rather than a property. In "contentInset" the
    // third of the four numbers is the bottom, here 65.
    writeLayout("Lists", R"({"kind": "View", "frame": [0, 0, 320, 416], "subviews": [
      {"kind": "SearchBar", "frame": [0, 0, 320, 44], "placeholder": "搜索", "showsCancelButton": true},
      {"kind": "ScrollView", "frame": [0, 44, 320, 100], "contentSize": [960, 100], "pagingEnabled": true,
       "bounces": false, "maximumZoomScale": 3},
      {"kind": "GroupedTableView", "frame": [0, 144, 320, 200], "rowHeight": 45, "separatorStyle": "none",
       "contentInset": [0, 0, 65, 0]},
      {"kind": "WebView", "frame": [0, 344, 320, 72], "scalesPageToFit": true}]})");
    // A plain controller is enough, because this layout names no outlet and no action.
    auto screen = std::make_shared<ViewController>("Lists");
    auto view = screen->view();
    ASSERT_EQ(screen->layoutError(), "");
    ASSERT_EQ(view->subviews().size(), 4u);
    auto bar = std::dynamic_pointer_cast<SearchBar>(view->subviews()[0]);
    auto scroll = std::dynamic_pointer_cast<ScrollView>(view->subviews()[1]);
    auto table = std::dynamic_pointer_cast<TableView>(view->subviews()[2]);
    auto web = std::dynamic_pointer_cast<WebView>(view->subviews()[3]);
    // A cast gives null when the loader built another class for the kind; stopping here keeps the
    // checks below from using a null pointer.
    ASSERT_TRUE(bar && scroll && table && web);
    EXPECT_EQ(bar->placeholder(), "搜索");
    EXPECT_TRUE(bar->showsCancelButton());
    EXPECT_EQ(scroll->contentSize(), (Size{960, 100}));
    EXPECT_TRUE(scroll->isPagingEnabled());
    EXPECT_FALSE(scroll->bounces());
    EXPECT_EQ(scroll->maximumZoomScale(), 3);
    EXPECT_EQ(table->style(), TableViewStyle::Grouped);
    EXPECT_EQ(table->rowHeight(), 45);
    EXPECT_EQ(table->separatorStyle(), TableViewCellSeparatorStyle::None);
    EXPECT_EQ(table->contentInset().bottom, 65);  // a table is a scroll view
    EXPECT_TRUE(web->scalesPageToFit());

    writeLayout("Bad", R"({"kind": "View", "subviews": [{"kind": "TableView", "separatorStyle": "dotted"}]})");
    auto bad = std::make_shared<ViewController>("Bad");
    // Called only to make the layout load; the error is read afterwards.
    bad->view();
    // For a property with a fixed set of words, the message lists the ones accepted.
    EXPECT_EQ(bad->layoutError(),
              "layout \"Bad.json\", entry /subviews/0 (TableView): property \"separatorStyle\" expects none, singleLine or singleLineEtched");
}

}  // namespace
}  // namespace platform
