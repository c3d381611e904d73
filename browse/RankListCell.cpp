// The rank row's views and what it shows for one rank.
#include "browse/RankListCell.h"

#include <cstdio>

#include "Service/KelvaroRank.h"
#include "platform/image/Image.h"

using namespace platform;

namespace {

// Builds a rank row once, in the constructor, at fixed positions across and centred or stretched
// to the height the cell has at that moment. After that showRankAtRow replaces the texts and the
// trend arrow, so one cell can be reused for different ranks. The arrow's frame carries over from
// one call to the next, and each new frame is worked out from the previous one.
Color grey255(double v) { return Color(v / 255, v / 255, v / 255, 1); }

// Gives the row's three labels their shared look, including the darker grey used while the row is
// highlighted.
std::shared_ptr<Label> makeLabel(const Rect& frame, const Font& font, const Color& text) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(text);
    label->setHighlightedTextColor(grey255(110));
    label->setBackgroundColor(Color::clearColor());
    label->setTextAlignment(TextAlignment::Left);
    return label;
}

}  // namespace

RankListCell::RankListCell(TableViewCellStyle style, std::string reuseIdentifier)
    : TableViewCell(style, std::move(reuseIdentifier)) {
    double h = frame().height();
    auto selected = std::make_shared<View>(frame());
    selected->setBackgroundColor(Color(212 / 255.0, 208 / 255.0, 203 / 255.0, 1));
    setSelectedBackgroundView(selected);

    numberLabel_ = makeLabel(Rect(16, 0, 27.5, h), Font::fontWithNameSize("Verdana-Italic", 16), grey255(130));
    nameLabel_ = makeLabel(Rect(42.5, 0, 150, h), Font::systemFontOfSize(16), grey255(79));
    rankTrendsImgView_ = std::make_shared<ImageView>(Rect(195, (h - 12) / 2, 12, 12));
    watchTimesLabel_ = makeLabel(Rect(228, 0, 90, h), Font::systemFontOfSize(16), grey255(130));
    postImgView_ = std::make_shared<ImageView>();
    markImgView_ = std::make_shared<ImageView>();
    // The list type is spelled out because the parts are labels and image views, from which a
    // plain braced list could not deduce one element type.
    for (const std::shared_ptr<View>& part : std::initializer_list<std::shared_ptr<View>>{
             numberLabel_, nameLabel_, rankTrendsImgView_, watchTimesLabel_}) {
        contentView()->addSubview(part);
    }

    auto line = std::make_shared<ImageView>(Image::named("separatorLine.png"));
    // The line is as tall as its picture, or has no height when the picture cannot be loaded.
    double lineHeight = line->image() ? line->image()->size().height : 0;
    line->setFrame(Rect(0, h - 1, frame().width(), lineHeight));
    contentView()->addSubview(line);
}

std::optional<std::string> RankListCell::trendImageName(const std::optional<std::string>& trend) {
    // An absent trend compares unequal to each of these texts and so ends at nullopt.
    if (trend == "1") return "rank_up";
    if (trend == "0") return "rank_plane";
    if (trend == "-1") return "rank_down";
    return std::nullopt;
}

void RankListCell::showRankAtRow(const KelvaroRank& rank, int row) {
    char number[16];
    // Rows count from 0 and places from 1, so row 0 shows "1.". Sixteen bytes hold the longest int
    // with its dot and terminator.
    std::snprintf(number, sizeof number, "%d.", row + 1);
    numberLabel_->setText(number);
    // Missing texts become empty, so a reused cell does not keep the previous rank's text.
    nameLabel_->setText(rank.name().value_or(""));
    watchTimesLabel_->setText(rank.watch_num().value_or(""));

    // The arrow at its own size, centred where the last one was; an unknown
    // trend keeps the old picture but shrinks it to nothing.
    Size size;
    if (auto name = trendImageName(rank.trend())) {
        auto image = Image::named(*name);
        rankTrendsImgView_->setImage(image);
        if (image) size = image->size();
    }
    // Halving the size difference keeps the centre fixed. From the first frame, x 195 and width
    // 12, an 8-wide arrow goes to x 197; an unknown trend then gives x 201 and width 0, and the
    // next 8-wide arrow returns to 197.
    Rect old = rankTrendsImgView_->frame();
    rankTrendsImgView_->setFrame(Rect(old.x() + (old.width() - size.width) / 2, old.y() + (old.height() - size.height) / 2,
                                      size.width, size.height));
}
