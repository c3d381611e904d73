// Tables: what is asked at reload and what at layout, cell reuse on scroll,
// geometry, selection by taps, row deletion, scrolling to rows, and the
// default cell layouts.
#include <gtest/gtest.h>

#include <map>
#include <set>
#include <string>
#include <vector>

#include "platform/foundation/RunLoop.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewCellEditControl.h"
#include "platform/ui/Window.h"
#include "tests/platform/ui/UiFixture.h"

namespace platform {
namespace {

using TableViewTest = test::UiFixture;

// A list of rows in sections; counts every question.
class Rows : public TableViewDataSource, public TableViewDelegate {
public:
    // Starts with one section that has no rows, not with no sections.
    std::vector<std::vector<std::string>> sections{{}};
    std::map<std::string, int> asked;
    // Holds the path of each cell the table asks for, whether that cell is new or reused;
    // cellsCreated counts only the new ones.
    std::vector<IndexPath> built;
    std::vector<std::string> events;
    int cellsCreated = 0;
    // Left empty, the height is for the table to choose, which depends on its style and on the
    // title.
    std::optional<double> headerHeight;
    std::optional<std::string> headerTitle;
    // Matched by the row's text and not its index path, so a lock stays with its row when rows
    // above it are deleted.
    std::set<std::string> locked;  // rows that cannot be edited

    std::optional<int> numberOfSectionsInTableView(TableView&) override {
        ++asked["sections"];
        return static_cast<int>(sections.size());
    }
    int tableViewNumberOfRowsInSection(TableView&, int s) override {
        ++asked["rows"];
        return static_cast<int>(sections[s].size());
    }
    // Counts the question but gives no height, so the table uses its own row height, 44 in these
    // tests.
    std::optional<double> tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) override {
        ++asked["height"];
        return std::nullopt;
    }
    std::optional<double> tableViewHeightForHeaderInSection(TableView&, int) override { return headerHeight; }
    std::optional<std::string> tableViewTitleForHeaderInSection(TableView&, int) override { return headerTitle; }
    // The text is set on new and reused cells alike, since a reused one still carries the text of
    // the row it showed before.
    std::shared_ptr<TableViewCell> tableViewCellForRowAtIndexPath(TableView& table, const IndexPath& path) override {
        built.push_back(path);
        auto cell = table.dequeueReusableCellWithIdentifier("Row");
        if (!cell) {
            cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "Row");
            ++cellsCreated;
        }
        cell->textLabel()->setText(sections[path.section][path.row]);
        return cell;
    }
    std::optional<bool> tableViewCanEditRowAtIndexPath(TableView&, const IndexPath& p) override {
        return !locked.count(sections[p.section][p.row]);
    }
    void tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& p) override { events.push_back("select " + p.describe()); }
    void tableViewDidDeselectRowAtIndexPath(TableView&, const IndexPath& p) override { events.push_back("deselect " + p.describe()); }
    // The row leaves the data before the table is told, so that the data source already gives the
    // new counts if the table asks while deleting. Styles other than Delete change nothing.
    void tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, TableViewCellEditingStyle style,
                                                      const IndexPath& p) override {
        if (style != TableViewCellEditingStyle::Delete) return;
        sections[p.section].erase(sections[p.section].begin() + p.row);
        table.deleteRowsAtIndexPathsWithRowAnimation({p}, TableViewRowAnimation::Fade);
    }
};

std::vector<std::string> numbered(int n) {
    std::vector<std::string> v;
    for (int i = 0; i < n; ++i) v.push_back("row " + std::to_string(i));
    return v;
}

// The table is 440 high, which is exactly ten rows of 44. The sections are still empty here, so a
// test fills them first and then calls reloadData.
struct World {
    std::shared_ptr<Window> window = std::make_shared<Window>(Rect(0, 0, 320, 480));
    std::shared_ptr<TableView> table = std::make_shared<TableView>(Rect(0, 0, 320, 440));
    std::shared_ptr<Rows> rows = std::make_shared<Rows>();
    World() {
        window->makeKeyAndVisible();
        window->addSubview(table);
        table->setDataSource(rows);
        table->setDelegate(rows);
    }
};

TEST_F(TableViewTest, HundredRowsBuildOnlyTheVisibleCellsAndReuseThemOnScroll) {
    World w;
    w.rows->sections = {numbered(100)};
    w.table->reloadData();
    // Counts and heights at once, no cell yet.
    EXPECT_EQ(w.rows->asked["rows"], 1);
    // Each row is measured once during the reload, which is how the content height of 100 * 44 =
    // 4400 is known before a cell exists.
    EXPECT_EQ(w.rows->asked["height"], 100);
    EXPECT_TRUE(w.rows->built.empty());
    EXPECT_EQ(w.table->contentSize(), (Size{320, 4400}));

    w.table->layoutIfNeeded();
    ASSERT_EQ(w.rows->built.size(), 10u);  // rows 0..9 fill 440 points
    EXPECT_EQ(w.rows->built.back(), (IndexPath{0, 9}));
    EXPECT_EQ(w.rows->cellsCreated, 10);
    EXPECT_EQ(w.table->cellForRowAtIndexPath({0, 9})->frame(), Rect(0, 396, 320, 44));
    // Row 10 begins at y 440, just below the visible part, so it has no cell and the answer is
    // null.
    EXPECT_EQ(w.table->cellForRowAtIndexPath({0, 10}), nullptr);

    // Scrolling by a screen builds the next rows from the cells that left.
    w.rows->built.clear();
    // Halfway positions can touch eleven rows: at an offset of 110 the view shows 110 to 550,
    // which cuts into rows 2 and 12. That needs an eleventh cell, while the resting offset of 440
    // shows exactly rows 10 to 19.
    w.table->dragBy(0, -440);
    auto visible = w.table->indexPathsForVisibleRows();
    ASSERT_EQ(visible.size(), 10u);
    EXPECT_EQ(visible.front(), (IndexPath{0, 10}));
    EXPECT_EQ(w.rows->cellsCreated, 11);  // one more while eleven rows straddled the edges
    EXPECT_EQ(w.table->cellForRowAtIndexPath({0, 12})->textLabel()->text(), "row 12");
    EXPECT_EQ(w.table->subviews().size(), 10u);  // cells out of view left the table
    EXPECT_EQ(w.rows->asked["height"], 100);  // nothing measured again

    // Counts stay as first counted until the next reload.
    w.rows->sections[0].resize(3);
    EXPECT_EQ(w.table->numberOfRowsInSection(0), 100);
    w.table->reloadData();
    EXPECT_EQ(w.table->numberOfRowsInSection(0), 3);
}

// Only reloadData is called and never a layout: the rectangles and the content size come from the
// counts and heights gathered at the reload.
TEST_F(TableViewTest, SectionsHeadersAndFootersLayOutTopToBottom) {
    struct Case {
        const char* what;
        TableViewStyle style;
        std::optional<double> header;
        std::optional<std::string> title;
        double expectedHeader;
    };
    // A title alone gives a plain section a header of 22, but a height from the delegate wins over
    // it. A grouped section gets its gap of 10 even with neither.
    const Case cases[] = {
        {"plain, nothing", TableViewStyle::Plain, std::nullopt, std::nullopt, 0},
        {"plain, a title", TableViewStyle::Plain, std::nullopt, "标题", 22},
        {"delegate's height", TableViewStyle::Plain, 35, "标题", 35},
        {"grouped gap", TableViewStyle::Grouped, std::nullopt, std::nullopt, 10},
    };
    for (const auto& c : cases) {
        auto table = std::make_shared<TableView>(Rect(0, 0, 320, 440), c.style);
        auto rows = std::make_shared<Rows>();
        rows->sections = {numbered(2), numbered(1)};
        rows->headerHeight = c.header;
        rows->headerTitle = c.title;
        table->setDataSource(rows);
        table->setDelegate(rows);
        // The table's own header is 50 high and sits above the first section, so it is the
        // constant 50 in the positions below.
        auto header = std::make_shared<View>(Rect(0, 0, 320, 50));
        table->setTableHeaderView(header);
        table->reloadData();
        double h = c.expectedHeader;
        double footer = c.style == TableViewStyle::Grouped ? 10 : 0;
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 0}), Rect(0, 50 + h, 320, 44)) << c.what;
        // The second section starts after the two rows of the first (88) and its footer, followed
        // by its own header. For the grouped case that is 50 + 10 + 88 + 10 + 10 = 168.
        EXPECT_EQ(table->rectForRowAtIndexPath({1, 0}), Rect(0, 50 + h + 88 + footer + h, 320, 44)) << c.what;
        EXPECT_EQ(table->contentSize().height, 50 + 2 * (h + footer) + 3 * 44) << c.what;
        // The point lies 50 below the start of the rows, past the 44 of row 0, and so falls in row
        // 1.
        EXPECT_EQ(table->indexPathForRowAtPoint({10, 50 + h + 50}), (IndexPath{0, 1})) << c.what;
        // A row that does not exist gives an empty rectangle.
        EXPECT_EQ(table->rectForRowAtIndexPath({0, 5}), Rect()) << c.what;
    }
}

TEST_F(TableViewTest, ATapSelectsTheRowAndAMovingTouchDoesNot) {
    World w;
    w.rows->sections = {numbered(5)};
    w.table->reloadData();
    w.table->layoutIfNeeded();
    // y is 64, inside row 1, which spans 44 to 88; the next tap at 152 is inside row 3.
    w.window->tapAt({100, 44 + 20});
    EXPECT_EQ(w.table->indexPathForSelectedRow(), (IndexPath{0, 1}));
    EXPECT_TRUE(w.table->cellForRowAtIndexPath({0, 1})->isSelected());
    w.window->tapAt({100, 3 * 44 + 20});
    // The old row is reported as deselected before the new one is reported as selected.
    EXPECT_EQ(w.rows->events, (std::vector<std::string>{"select [0, 1]", "deselect [0, 1]", "select [0, 3]"}));
    EXPECT_FALSE(w.table->cellForRowAtIndexPath({0, 1})->isSelected());

    // Touching down only highlights the cell. The touch then moves 40 points and ends over row 1,
    // and neither row is selected: the event count stays at 3.
    w.window->sendTouch(TouchPhase::Began, {100, 20});
    EXPECT_TRUE(w.table->cellForRowAtIndexPath({0, 0})->isHighlighted());
    w.window->sendTouch(TouchPhase::Moved, {100, 60});
    w.window->sendTouch(TouchPhase::Ended, {100, 60});
    EXPECT_FALSE(w.table->cellForRowAtIndexPath({0, 0})->isHighlighted());
    EXPECT_EQ(w.rows->events.size(), 3u);

    // From code: nothing is told; a selected row keeps its look when rebuilt.
    w.table->deselectRowAtIndexPathAnimated({0, 3}, true);
    w.table->selectRowAtIndexPathAnimatedScrollPosition({0, 4}, false, TableViewScrollPosition::None);
    EXPECT_EQ(w.rows->events.size(), 3u);
    // The selection outlives the reload because the table applies it again to the cell for that
    // row.
    w.table->reloadData();
    EXPECT_TRUE(w.table->cellForRowAtIndexPath({0, 4})->isSelected());
    EXPECT_FALSE(w.table->cellForRowAtIndexPath({0, 3})->isSelected());
}

TEST_F(TableViewTest, EditingDeletesARowAndTheRowsBelowMoveUp) {
    World w;
    w.rows->sections = {numbered(4)};
    w.table->reloadData();
    w.table->setEditing(true);
    w.table->layoutIfNeeded();
    EXPECT_TRUE(w.table->cellForRowAtIndexPath({0, 0})->isEditing());
    // Kept in order to prove below that the row moves up with the very same cell, not with a newly
    // built one.
    auto third = w.table->cellForRowAtIndexPath({0, 2});
    // The table passes the commit to Rows, which erases the row from its data and then has the
    // table delete it. The row at y 88 moves up to 44.
    ASSERT_TRUE(w.table->commitEditingStyleForRowAtIndexPath({0, 1}));
    EXPECT_EQ(w.table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(w.table->cellForRowAtIndexPath({0, 1}), third);
    EXPECT_EQ(third->frame(), Rect(0, 44, 320, 44));
    EXPECT_EQ(w.table->contentSize().height, 3 * 44);
    // Only three rows are left, so a path to row 7 is refused instead of reaching the data
    // source's erase with a bad index.
    EXPECT_FALSE(w.table->commitEditingStyleForRowAtIndexPath({0, 7}));
}

TEST_F(TableViewTest, AnEditedRowsMinusShowsItsDeleteButtonWhichCommitsTheDeletion) {
    World w;
    w.rows->sections = {numbered(4)};
    w.rows->locked = {"row 1"};
    w.table->reloadData();
    w.table->setEditingAnimated(true, true);
    w.table->layoutIfNeeded();
    // Looks the cell up each time, because after a deletion the same row number belongs to another
    // cell.
    auto cell = [&](int row) { return w.table->cellForRowAtIndexPath({0, row}); };
    // Counts a missing control and a hidden one alike as not shown.
    auto minusShown = [&](int row) { return cell(row)->editControl() && !cell(row)->editControl()->isHidden(); };
    ASSERT_TRUE(minusShown(0));
    EXPECT_EQ(cell(0)->editControl()->frame(), Rect(0, 0, TableViewCell::kEditingIndent, 44));
    EXPECT_EQ(cell(0)->editControl()->displayedText(), "-");
    EXPECT_FALSE(minusShown(1)) << "a row that cannot be edited has no control";
    EXPECT_TRUE(cell(0)->deleteConfirmationButton()->isHidden());

    // The minus shows the row's delete button; another row's minus moves it there.
    EXPECT_TRUE(w.window->tapAt({16, 22}));
    EXPECT_TRUE(cell(0)->showingDeleteConfirmation());
    // The button ends at x 310, 10 short of the cell's edge, and is centred in the row's height: 7
    // + 30 + 7 = 44.
    EXPECT_EQ(cell(0)->deleteConfirmationButton()->frame(), Rect(250, 7, 60, 30));
    EXPECT_FALSE(cell(0)->deleteConfirmationButton()->isHidden());
    // y is 110, the middle of row 2. At most one row shows its button, so row 0 must give its own
    // up.
    EXPECT_TRUE(w.window->tapAt({16, 2 * 44 + 22}));
    EXPECT_FALSE(cell(0)->showingDeleteConfirmation());
    EXPECT_TRUE(cell(2)->showingDeleteConfirmation());
    std::string dump = ScreenDump::render();
    EXPECT_NE(dump.find("EditControl (0,0,32,44) \"-\" confirming"), std::string::npos) << dump;
    EXPECT_NE(dump.find("Button (250,7,60,30) \"删除\""), std::string::npos) << dump;

    // The delete button commits the deletion: the row leaves, the ones below move up.
    EXPECT_TRUE(w.window->tapAt({280, 2 * 44 + 22}));
    // The tap hit the button in row 2, so "row 2" is gone and "row 3" has taken its place. The
    // locked row is untouched.
    EXPECT_EQ(w.rows->sections[0], (std::vector<std::string>{"row 0", "row 1", "row 3"}));
    EXPECT_EQ(w.table->numberOfRowsInSection(0), 3);
    EXPECT_EQ(cell(2)->textLabel()->text(), "row 3");
    EXPECT_FALSE(cell(2)->showingDeleteConfirmation()) << "the reused row shows no button";

    // A second tap on the minus takes the button back; leaving the editing hides the controls.
    w.window->tapAt({16, 22});
    w.window->tapAt({16, 22});
    EXPECT_FALSE(cell(0)->showingDeleteConfirmation());
    // Opens the button once more so that leaving the editing has something to close. The row count
    // of 3 at the end shows that closing it deletes nothing.
    w.window->tapAt({16, 22});
    w.table->setEditingAnimated(false, true);
    w.table->layoutIfNeeded();
    EXPECT_FALSE(cell(0)->showingDeleteConfirmation());
    EXPECT_FALSE(minusShown(0));
    EXPECT_EQ(w.table->numberOfRowsInSection(0), 3);
}

TEST_F(TableViewTest, ScrollsARowToTheTopMiddleOrBottomWithinTheContent) {
    struct Case {
        int row;
        TableViewScrollPosition position;
        double y;
    };
    // Row 20 spans 880 to 924. Top gives 880, Middle 880 - (440 - 44) / 2 = 682 and Bottom 924 -
    // 440 = 484. Row 99 would need 4356 but is held at 4400 - 440 = 3960, and row 0 at the bottom
    // would need -396 and is held at 0. None scrolls just far enough, which here equals Bottom.
    const Case cases[] = {{20, TableViewScrollPosition::Top, 880},   {20, TableViewScrollPosition::Middle, 682},
                          {20, TableViewScrollPosition::Bottom, 484}, {99, TableViewScrollPosition::Top, 3960},
                          {0, TableViewScrollPosition::Bottom, 0},    {20, TableViewScrollPosition::None, 484}};
    for (const auto& c : cases) {
        // A fresh table for each case starts at offset 0. The None case depends on that, since its
        // result is counted from the current offset.
        World w;
        w.rows->sections = {numbered(100)};
        w.table->reloadData();
        // Though animated, the new offset can be read at once, without running the run loop.
        w.table->scrollToRowAtIndexPathAtScrollPositionAnimated({0, c.row}, c.position, true);
        EXPECT_EQ(w.table->contentOffset().y, c.y) << c.row << " " << int(c.position);
    }
}

TEST_F(TableViewTest, CellStylesLayOutTheirLabels) {
    auto value1 = std::make_shared<TableViewCell>(TableViewCellStyle::Value1, "v");
    value1->textLabel()->setText("AB");
    value1->detailTextLabel()->setText("C");
    value1->setAccessoryType(TableViewCellAccessoryType::DisclosureIndicator);
    value1->layoutIfNeeded();
    Rect text = value1->textLabel()->frame(), detail = value1->detailTextLabel()->frame();
    EXPECT_EQ(text.x(), 10);
    // The accessory takes its width from the content view, so the detail label's right edge moves
    // in by the same amount.
    EXPECT_EQ(value1->contentView()->frame().width(), 320 - TableViewCell::kAccessoryWidth);
    EXPECT_EQ(detail.maxX(), 320 - TableViewCell::kAccessoryWidth - 10);  // right-aligned at the content's edge
    EXPECT_LT(text.maxX(), detail.x());

    auto subtitle = std::make_shared<TableViewCell>(TableViewCellStyle::Subtitle, "s");
    subtitle->textLabel()->setText("名字");
    subtitle->layoutIfNeeded();
    EXPECT_LT(subtitle->textLabel()->frame().maxY(), 44);
    // The detail label is placed directly under the title even while it is hidden for lack of
    // text.
    EXPECT_EQ(subtitle->detailTextLabel()->frame().y(), subtitle->textLabel()->frame().maxY());
    EXPECT_TRUE(subtitle->detailTextLabel()->isHidden());  // no detail text
    EXPECT_TRUE(subtitle->imageView()->isHidden());

    auto plain = std::make_shared<TableViewCell>();
    EXPECT_EQ(plain->detailTextLabel(), nullptr);
    auto selected = std::make_shared<View>();
    plain->setSelectedBackgroundView(selected);
    plain->setSelected(true);
    EXPECT_FALSE(selected->isHidden());
    // The cell is selected again after the style change; with None the selected background stays
    // hidden even then.
    plain->setSelectionStyle(TableViewCellSelectionStyle::None);
    plain->setSelected(true);
    EXPECT_TRUE(selected->isHidden());
    plain->prepareForReuse();
    EXPECT_FALSE(plain->isSelected());
}

// A cell subclass that gives itself its backgrounds while being constructed,
// as the app's rows do.
class BackgroundCell : public TableViewCell {
public:
    // While the constructor runs no shared_ptr owns the cell yet, so any step that needs one, such
    // as shared_from_this, has to wait until later. bounds() can be used because the base class is
    // already constructed.
    BackgroundCell() : TableViewCell(TableViewCellStyle::Default, "b") {
        setBackgroundView(std::make_shared<View>(bounds()));
        setSelectedBackgroundView(std::make_shared<View>(bounds()));
    }
};

TEST_F(TableViewTest, BackgroundsSetWhileConstructingAreAttachedBelowTheContent) {
    auto cell = std::make_shared<BackgroundCell>();
    auto own = std::make_shared<View>();
    cell->addSubview(own);  // given to the cell before the table places it
    World w;
    w.table->addSubview(cell);
    // The four are the two backgrounds, the content view and the view added by the test. Their
    // order decides what covers what: the backgrounds lie lowest, and the added view stays on top
    // although it was added before the cell entered the table.
    ASSERT_EQ(cell->subviews().size(), 4u);
    EXPECT_EQ(cell->subviews()[0], cell->backgroundView());
    EXPECT_EQ(cell->subviews()[1], cell->selectedBackgroundView());
    EXPECT_EQ(cell->subviews()[2], cell->contentView());
    EXPECT_EQ(cell->subviews()[3], own);  // above the parts
    cell->setSelected(true);
    EXPECT_FALSE(cell->selectedBackgroundView()->isHidden());
}

TEST_F(TableViewTest, DumpShowsTheVisibleCellsInRowOrder) {
    World w;
    w.rows->sections = {{"一", "二"}};
    // 88 points hold exactly the two rows, so the dump contains both cells and neither is cut off.
    w.table->setFrame(Rect(0, 0, 320, 88));
    w.table->reloadData();
    w.table->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    // Selected before the layout below, so the dump must show the state on the cell and, as
    // "highlighted", on its label.
    w.table->selectRowAtIndexPathAnimatedScrollPosition({0, 1}, false, TableViewScrollPosition::None);
    w.table->layoutIfNeeded();
    std::string dump = ScreenDump::renderView(*w.table);
    // The whole text is compared, so one more visible subview or state word would fail the test.
    // Frames are relative to the parent, which is why the second row's content view is again at
    // (0,0).
    EXPECT_EQ(dump,
              "TableView (0,0,320,88) content=320x88 separators=none\n"
              "  TableViewCell (0,0,320,44)\n"
              "    View (0,0,320,44)\n"
              "      Label (10,0,300,44) \"一\"\n"
              "  TableViewCell (0,44,320,44) selected\n"
              "    View (0,0,320,44)\n"
              "      Label (10,0,300,44) \"二\" highlighted\n");
}

}  // namespace
}  // namespace platform
