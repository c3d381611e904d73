// The detail table's section objects: every class's answers (heights, rows,
// cells, selection) with and without stills, the text rows' box, title and
// line count for short, long and missing texts, and a list section passing a
// selection on to its cell.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "detail/PlotAndFeatureCell.h"
#include "detail/PosterCell.h"
#include "detail/StillCell.h"
#include "detail/UISliderImageView.h"
#include "detail/UICommonCell.h"
#include "detail/UICommonCellDelegate.h"
#include "detail/UICommonSection.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"
#include "tests/platform/ui/UiFixture.h"

using namespace platform;

namespace {

// A delegate with fixed answers. `noStills` switches between the two layouts, `header` is the cell
// the poster section works on, and `taps` counts selections that reach the screen.
struct Screen : UICommonCellDelegate {
    bool noStills = false;
    std::shared_ptr<ImageView> poster = std::make_shared<ImageView>(Rect(10, 12, 100, 140));
    std::shared_ptr<TableViewCell> header = std::make_shared<TableViewCell>();
    bool isNoStills() const override { return noStills; }
    std::shared_ptr<ImageView> mediaImage() const override { return poster; }
    int stillsTotalNum() const override { return -1; }
    void handleTapInSliderImageView() override { ++taps; }
    int taps = 0;
    std::shared_ptr<TableView> detailTableView() const override { return nullptr; }
    std::shared_ptr<TableViewCell> detailheaderCell() const override { return header; }
    std::vector<std::string> smallPictures() override { return {}; }
};

// Keeps the row numbers it is given, so a test can see which cell a section chose and what it
// passed on.
struct Selected : UICommonCell {
    Selected() : UICommonCell(TableViewCellStyle::Default, "") {}
    void didSelectRow(int row) override { rows.push_back(row); }
    std::vector<int> rows;
};

using SectionCellsTest = platform::test::UiFixture;

TEST_F(SectionCellsTest, EachSectionAnswersForItsRows) {
    struct Case {
        const char* name;
        // A factory rather than a finished cell, so each case starts with a fresh object and no
        // state carries over from the one before.
        std::function<std::shared_ptr<UICommonCell>()> make;
        bool noStills;
        double header, footer, row;
    };
    // The same class appears with and without stills where the answer depends on it. The plot
    // section only shrinks its header from 3 to 1, while the stills section drops its row to 0 and
    // keeps 0.1 for header and footer.
    const Case cases[] = {
        {"common", [] { return std::make_shared<UICommonCell>(TableViewCellStyle::Default, ""); }, false, 5, 5, 0},
        {"plot", [] { return std::make_shared<PlotAndFeatureCell>(TableViewCellStyle::Default, ""); }, false, 3, 1, 114},
        {"plot, no stills", [] { return std::make_shared<PlotAndFeatureCell>(TableViewCellStyle::Default, ""); }, true, 1, 1, 114},
        {"poster", [] { return std::make_shared<PosterCell>(); }, false, 3, 3, 152},
        {"stills", [] { return std::make_shared<StillCell>(TableViewCellStyle::Default, ""); }, false, 3, 3.5, 105.5},
        {"stills, none", [] { return std::make_shared<StillCell>(TableViewCellStyle::Default, ""); }, true, 0.1, 0.1, 0},
    };
    for (const auto& c : cases) {
        auto screen = std::make_shared<Screen>();
        screen->noStills = c.noStills;
        auto cell = c.make();
        // The delegate has to be set before the heights are asked for, since some of them depend
        // on its isNoStills().
        cell->setDelegate(screen);
        EXPECT_EQ(cell->heightForHeader(), c.header) << c.name;
        EXPECT_EQ(cell->heightForFooter(), c.footer) << c.name;
        EXPECT_EQ(cell->heightForRow(0), c.row) << c.name;
        EXPECT_EQ(cell->numberOfRows(), 1) << c.name;
        // A section of this kind is its own single row, so the cell it returns is the object
        // itself.
        EXPECT_EQ(cell->cellForRow(0), cell) << c.name;
        EXPECT_EQ(cell->viewForHeader(), nullptr) << c.name;
        // Header and footer differ here: there is no header view at all, but there is a footer
        // view with an empty frame.
        ASSERT_NE(cell->viewForFooter(), nullptr) << c.name;
        EXPECT_EQ(cell->viewForFooter()->frame(), Rect()) << c.name;
        EXPECT_EQ(cell->selectionStyle(), TableViewCellSelectionStyle::None) << c.name;
    }

    UICommonSection section;
    EXPECT_EQ(section.numberOfRows(), 0);
    EXPECT_EQ(section.heightForHeader(), 33);
    EXPECT_EQ(section.heightForFooter(), 10);
    auto first = std::make_shared<Selected>(), second = std::make_shared<Selected>();
    // cells() gives access to the section's own list, so assigning to it is enough to change the
    // row count from 0 to 2.
    section.cells() = {first, second};
    EXPECT_EQ(section.numberOfRows(), 2);
    EXPECT_EQ(section.cellForRow(1), second);
    section.didSelectRow(1);
    section.didSelectRow(5);  // outside the cells: nothing
    EXPECT_TRUE(first->rows.empty());
    // The row number picks the cell and is also handed on unchanged: the second cell receives 1,
    // not 0. The call with 5 leaves no trace in either cell.
    EXPECT_EQ(second->rows, (std::vector<int>{1}));
}

// The box takes half the spot height, in whole numbers, and the label is 23 points lower than the
// box. A spot of 155 gives 77 and 54, a spot of 226 gives 113 and 90.
TEST_F(SectionCellsTest, TextRowsShowTheirTextUnderTheTitleInHalfTheSpot) {
    struct Case {
        std::string text;
        int spotHeight;
        std::string shown;
        double labelHeight;
        int lines;
    };
    const std::string longText(60, 'a');  // a word wider than 298 points at 17: two lines
    // Each shown text begins with a line break that keeps the first line free for the title, and
    // that line is counted. A short text therefore has 2 lines, and two long words of two lines
    // each make 1 + 2 + 2 = 5. An empty text is replaced by a notice.
    const Case cases[] = {
        {"", 155, "\n暂无", 54, 2},
        {"好看", 226, "\n好看", 90, 2},
        {longText + " " + longText, 226, "\n" + longText + " " + longText, 90, 5},
    };
    for (const auto& c : cases) {
        auto owned = std::make_shared<PlotAndFeatureCell>(TableViewCellStyle::Default, "detail");
        PlotAndFeatureCell& cell = *owned;
        cell.setTempDataArray({"plot", c.text});
        // The last argument is the index into the data array, so 1 selects the case's text and the
        // first entry must not show up.
        cell.loadViewWithSpotHeightWithArrayIndex("花絮", c.spotHeight, 1);
        EXPECT_EQ(cell.spotLabel()->text(), c.shown);
        EXPECT_EQ(cell.spotLabel()->frame(), Rect(10, 10, 292, c.labelHeight));
        EXPECT_EQ(cell.container()->frame().height(), c.spotHeight / 2);
        EXPECT_EQ(cell.spotLabel()->numberOfLines(), c.lines) << c.text.size();
        // The title is placed inside the text label, over its empty first line.
        EXPECT_EQ(cell.titleLabel()->superview(), cell.spotLabel());
        EXPECT_EQ(cell.titleLabel()->text(), "花絮");
        EXPECT_EQ(cell.spotLabel()->font().pointSize(), 13);
        // Shown again on reuse: still one box.
        cell.loadViewWithSpotHeightWithArrayIndex("花絮", c.spotHeight, 1);
        // Counts how often the current box stands among the cell's direct subviews, which must be
        // once even after loading twice.
        int boxes = 0;
        for (const auto& v : cell.subviews()) boxes += v == cell.container();
        EXPECT_EQ(boxes, 1);
        EXPECT_EQ(cell.container()->superview().get(), &cell);
    }
}

TEST_F(SectionCellsTest, TheStillsSectionShowsTheCountAndTheStripOrNothing) {
    auto screen = std::make_shared<Screen>();
    auto cell = std::make_shared<StillCell>(TableViewCellStyle::Default, "still");
    cell->setDelegate(screen);
    // Needs the delegate set beforehand, as it supplies both the count in the label and the
    // pictures for the strip.
    cell->setViewData();
    ASSERT_NE(cell->stillsNumberLabel(), nullptr);
    EXPECT_EQ(cell->stillsNumberLabel()->text(), "(-1张)");  // the total is not known yet
    ASSERT_NE(cell->sliderImageView(), nullptr);
    EXPECT_EQ(cell->sliderImageView()->frame(), Rect(10, 34, 281, 59.5));
    EXPECT_EQ(cell->sliderImageView()->dataSource(), screen);
    // Selecting the cell is passed to the screen as a tap on the strip, so both ways lead to the
    // same handler.
    cell->setSelected(true);
    EXPECT_EQ(screen->taps, 1);

    auto none = std::make_shared<Screen>();
    none->noStills = true;
    auto empty = std::make_shared<StillCell>(TableViewCellStyle::Default, "still");
    empty->setDelegate(none);
    // The content view may already hold subviews, so the count is compared with its starting value
    // instead of zero.
    size_t before = empty->contentView()->subviews().size();
    empty->setViewData();
    EXPECT_EQ(empty->sliderImageView(), nullptr);
    EXPECT_EQ(empty->contentView()->subviews().size(), before);
}

// The poster section changes the header cell it gets from its delegate, not itself, so the checks
// look at the screen's cell.
TEST_F(SectionCellsTest, ThePosterSectionDressesTheScreensHeaderCell) {
    auto screen = std::make_shared<Screen>();
    auto poster = std::make_shared<PosterCell>();
    poster->setDelegate(screen);
    poster->setViewData();
    // Stops the test here if the background is missing, because the next line reads through it.
    ASSERT_NE(screen->header->backgroundView(), nullptr);
    EXPECT_TRUE(screen->header->backgroundView()->backgroundColor()->isClear());
    EXPECT_EQ(screen->header->selectionStyle(), TableViewCellSelectionStyle::None);
}

}  // namespace
