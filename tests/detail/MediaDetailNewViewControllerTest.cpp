// The section-built detail page: its five section objects and their answers
// for a movie, a series and a variety show, the requests it makes (the first
// stills page only), a reply without a record, and the table offset kept
// across the stills wall. The loopback origin is the catalogue server.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Service/KelvaroComment.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "core/ChannelDataCache.h"
#include "detail/MediaDetailNewViewController.h"
#include "detail/PlotAndFeatureCell.h"
#include "detail/PosterCell.h"
#include "detail/StillCell.h"
#include "detail/UICommonSection.h"
#include "detail/UISliderImageView.h"
#include "platform/image/Image.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"
#include "tests/detail/DetailWorld.h"

using namespace platform;

namespace {

// Builds a record of class T, returned through its common base. The texts are the same for every
// kind, so a difference on the page comes from the class and the mtype alone. Director and compere
// are both filled, which lets the variety case prove which of the two is shown.
template <class T>
std::shared_ptr<KelvaroMediaCommon> record(const std::string& mtype) {
    auto media = std::make_shared<T>();
    media->setMid("m1");
    media->setMtype(mtype);
    media->setName("片名");
    media->setDirector("导演甲");
    media->setCompere("主持丁");
    media->setLactor("演员乙");
    media->setKarma("8.5");
    media->setStars("4");
    media->setPlots("一段剧情");
    // An empty text rather than an absent one: the page keeps it as "" in tempDataArray, while the
    // feature row shows the placeholder 暂无.
    media->setBehind("");
    return media;
}

// num is the total the reply claims and entries is how many pictures it carries; the two are
// independent. stillsPage(3, 3) gives s0 to s2 with l0 to l2, a total that one page already
// satisfies.
Value stillsPage(int num, int entries) {
    Value page = Value::object({{"num", num}, {"content", Value::array()}});
    for (int i = 0; i < entries; ++i)
        page["content"].push_back({{"middle_pic", "s" + std::to_string(i)}, {"large_pic", "l" + std::to_string(i)}});
    return page;
}

class MediaDetailNewTest : public DetailWorld {
protected:
    // Pushes the page first and then hands it the record directly, so a test can look at the
    // header without waiting for a media reply.
    std::shared_ptr<MediaDetailNewViewController> shown(const std::shared_ptr<KelvaroMediaCommon>& media) {
        auto page = std::make_shared<MediaDetailNewViewController>();
        navigation->pushViewControllerAnimated(page, false);
        page->updateDataAndUI(media);
        return page;
    }
    // The cast gives null when the section is not a T, so callers can assert on the type. The
    // index is not checked, so the number of sections must be known first.
    template <class T>
    static std::shared_ptr<T> at(const MediaDetailNewViewController& page, int index) {
        return std::dynamic_pointer_cast<T>(page.sections()[static_cast<size_t>(index)]);
    }
};

// Runs the three kinds through the same steps: section types and delegates, header texts, replies
// handed in by direct calls, and finally what the table asks of the sections.
TEST_F(MediaDetailNewTest, EverySectionAnswersForEachKindOfRecord) {
    struct Case {
        std::shared_ptr<KelvaroMediaCommon> media;
        std::string director, actor;
    };
    // The variety record also carries a director and an actor, yet its compere is expected in the
    // director label and nothing in the actor label.
    const Case cases[] = {
        {record<KelvaroMediaMovie>("movie"), "导演甲", "演员乙"},
        {record<KelvaroMediaTV>("tv"), "导演甲", "演员乙"},
        {record<KelvaroMediaVariety>("variety"), "主持丁", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(*c.media->mtype());
        auto page = shown(c.media);
        // Asserted rather than expected, because the at() calls below index the list unchecked.
        ASSERT_EQ(page->sections().size(), 5u);
        auto poster = at<PosterCell>(*page, 0);
        auto stills = at<StillCell>(*page, 1);
        auto plot = at<PlotAndFeatureCell>(*page, 2);
        auto feature = at<PlotAndFeatureCell>(*page, 3);
        // The pointers are dereferenced from here on, so a wrong type must end the test. Section 4
        // is only required to be a UICommonSection.
        ASSERT_TRUE(poster && stills && plot && feature && at<UICommonSection>(*page, 4));
        EXPECT_EQ(poster->reuseIdentifier(), "MediaDetailPoster");
        EXPECT_EQ(stills->reuseIdentifier(), "MediaDetailStills");
        EXPECT_EQ(plot->reuseIdentifier(), "MediaDetailPlot");
        EXPECT_EQ(feature->reuseIdentifier(), "MediaDetailFeature");
        // The cells are cast to their common base to share one list. The page is cast to its
        // delegate base so that both sides of the comparison point at the same subobject.
        for (const auto& cell : {std::static_pointer_cast<UICommonCell>(poster), std::static_pointer_cast<UICommonCell>(stills),
                                 std::static_pointer_cast<UICommonCell>(plot), std::static_pointer_cast<UICommonCell>(feature)})
            EXPECT_EQ(cell->delegate().get(), static_cast<UICommonCellDelegate*>(page.get()));

        // The header is the poster section's own row.
        EXPECT_EQ(page->detailheaderCell(), poster);
        EXPECT_EQ(page->parts().director->text(), c.director);
        EXPECT_EQ(page->parts().actor->text(), c.actor);
        // The karma "8.5" is split at the point, and the fraction label keeps the point.
        EXPECT_EQ(page->parts().karmaFloat->text(), ".5");
        EXPECT_EQ(page->title(), "片名");
        // The order is plot first, behind-the-scenes text second, both as the record holds them,
        // without the line break or placeholder the rows add.
        EXPECT_EQ(page->tempDataArray(), (std::vector<std::string>{"一段剧情", ""}));
        EXPECT_EQ(plot->spotLabel()->text(), "\n一段剧情");
        EXPECT_EQ(feature->spotLabel()->text(), "\n暂无");
        EXPECT_EQ(feature->titleLabel()->text(), "花絮");
        EXPECT_EQ(stills->sliderImageView(), nullptr) << "no strip before the stills came";

        page->providerDidGetMovieStills(stillsPage(3, 3));
        EXPECT_EQ(page->stillsSmallPictures(), (std::vector<std::string>{"s0", "s1", "s2"}));
        ASSERT_TRUE(stills->sliderImageView());
        EXPECT_EQ(stills->stillsNumberLabel()->text(), "(3张)");
        auto comments = std::make_shared<KelvaroComments>();
        // The total is 9 although only one comment follows, so the check below proves that the
        // page takes num and not the size of the content.
        comments->setNum(9);
        comments->setContent({std::make_shared<KelvaroComment>()});
        page->providerDidGetCommentList(comments);
        EXPECT_EQ(page->commentsTotalNum(), 9);

        // The table asks each section object, and shows what it answers.
        TableView& table = *page->detailTableView();
        // Indexed by section. rows has only four entries because section 4 has no rows here, so it
        // may be read only under s < 4.
        const double headers[] = {3, 3, 3, 3, 33}, footers[] = {3, 3.5, 1, 1, 10}, rows[] = {155, 105.5, 114, 114};
        ASSERT_EQ(table.numberOfSections(), 5);
        for (int s = 0; s < 5; ++s) {
            EXPECT_EQ(page->tableViewHeightForHeaderInSection(table, s), headers[s]) << s;
            EXPECT_EQ(page->tableViewHeightForFooterInSection(table, s), footers[s]) << s;
            EXPECT_EQ(table.numberOfRowsInSection(s), s < 4 ? 1 : 0) << s;
            if (s < 4) {
                EXPECT_EQ(page->tableViewHeightForRowAtIndexPath(table, {s, 0}), rows[s]) << s;
                // The section object is itself the row's cell. The dynamic_cast crosses from the
                // section type to TableViewCell, so the same subobject is compared.
                EXPECT_EQ(table.cellForRowAtIndexPath({s, 0}).get(), dynamic_cast<TableViewCell*>(page->sections()[static_cast<size_t>(s)].get())) << s;
            }
        }
        // Leaves only the root on the stack, so the next record starts from the same state.
        navigation->popToRootViewControllerAnimated(false);
    }
}

// Goes through the real requests: the record first, then one preview of two comments and one page
// of stills, though the stills reply claims far more than it brings.
TEST_F(MediaDetailNewTest, TheServiceIsAskedTheRecordTwoCommentsAndOnlyTheFirstStillsPage) {
    origin.serveJSON("/media/", R"({"return":"succ","data":{"mtype":"tv","mediaid":"m1","name":"剧名","stars":"3"}})");
    origin.serveJSON("/vote/", R"({"return":"succ","data":{"num":7,"pagenum":4,"content":[{"uname":"甲","content":"好"}]}})");
    origin.serveJSON("/picture/", R"({"return":"succ","data":{"num":250,"content":[{"middle_pic":"s1","large_pic":"l1"}]}})");
    auto page = std::make_shared<MediaDetailNewViewController>();
    navigation->pushViewControllerAnimated(page, false);
    page->loadMediaDetailByMediaId("m1");
    clock->advance(1.0);
    EXPECT_EQ(page->parts().coverImage->superview(), page->view());
    // Both totals come from the follow-up replies, so once they are set the record has been
    // handled as well.
    ASSERT_TRUE(waitFor([&] { return page->commentsTotalNum() == 7 && page->stillsTotalNum() == 250; }));
    EXPECT_EQ(page->parts().coverImage->superview(), nullptr);
    EXPECT_TRUE(ChannelDataCache::defaultChannelDataCache()->isMediaDataCacheEffective("m1"));
    auto vote = origin.requestsFor("/vote/");
    ASSERT_EQ(vote.size(), 1u);
    EXPECT_EQ(vote[0].queryValue("pagesize"), "2");
    EXPECT_EQ(vote[0].queryValue("page"), "1");
    // Gives a further stills request time to be made before the requests are counted; without it,
    // a count of one would prove little.
    clock->advance(1.0);
    auto pictures = origin.requestsFor("/picture/");
    ASSERT_EQ(pictures.size(), 1u) << "249 stills missing, and still no second page";
    EXPECT_EQ(pictures[0].queryValue("page"), "1");
}

TEST_F(MediaDetailNewTest, AReplyWithoutARecordShowsTheDefaultPictureAndLeavesTheSectionsEmpty) {
    auto page = std::make_shared<MediaDetailNewViewController>();
    navigation->pushViewControllerAnimated(page, false);
    page->view();
    // Cleared first, so the default picture found below can only have been set by the handling of
    // the empty reply.
    page->parts().mediaImage->setImage(nullptr);
    page->providerDidGetMediaDetail(nullptr);
    EXPECT_EQ(page->mediaImage()->image(), Image::named("D0_media_default.png"));
    EXPECT_EQ(page->parts().coverImage->superview(), nullptr) << "the default picture is seen";
    EXPECT_EQ(page->mediaDetail(), nullptr);
    EXPECT_EQ(at<PosterCell>(*page, 0)->backgroundView(), nullptr);
    EXPECT_EQ(at<StillCell>(*page, 1)->sliderImageView(), nullptr);
    EXPECT_EQ(at<PlotAndFeatureCell>(*page, 2)->container(), nullptr);
    EXPECT_EQ(at<PlotAndFeatureCell>(*page, 3)->container(), nullptr);
    EXPECT_EQ(page->navigationItem()->rightBarButtonItem(), nullptr);
    // Time passes before the check, so that a delayed preview or stills request would show up.
    clock->advance(1.0);
    EXPECT_TRUE(origin.requestsFor("/vote/").empty());
    EXPECT_TRUE(origin.requestsFor("/picture/").empty());
}

// Opens the wall with a real tap through the window, so hit testing and row selection take part,
// unlike a direct call to the delegate method.
TEST_F(MediaDetailNewTest, ReturningFromTheStillsWallRestoresTheTableOffset) {
    auto page = shown(record<KelvaroMediaMovie>("movie"));
    page->providerDidGetMovieStills(stillsPage(3, 3));
    auto& table = *page->detailTableView();
    table.setContentOffset(Point{0, 120});
    // A finger on the stills row's title line (the table sits under the status and navigation bars).
    auto tapStillsRow = [&] {
        table.layoutIfNeeded();
        const Rect row = table.rectForRowAtIndexPath({1, 0});
        // Turns a table position into a window position: bar height, plus the row's top, minus
        // what is scrolled away, plus 12 to land inside the row. A row at 164 with offset 120 is
        // tapped at 64 + 164 - 120 + 12 = 120.
        window->tapAt(Point{150, 64 + row.y() - table.contentOffset().y + 12});
        clock->advance(1.0);
    };
    tapStillsRow();
    ASSERT_NE(navigation->topViewController(), page);
    EXPECT_TRUE(page->isLookedStills());
    EXPECT_EQ(page->commentTableViewOffset(), (Point{0, 120}));
    EXPECT_EQ(navigation->topViewController()->title(), "片名");
    // Moves the covered table away from 120, so that finding 120 after the pop proves a restore
    // and not merely an untouched table.
    table.setContentOffset(Point{0, 0});
    navigation->popViewControllerAnimated(false);
    EXPECT_EQ(table.contentOffset(), (Point{0, 120}));
    EXPECT_FALSE(page->isLookedStills());
    // The next tap opens the wall again.
    tapStillsRow();
    EXPECT_NE(navigation->topViewController(), page);
}

}  // namespace
