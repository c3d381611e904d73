// SearchResultlItemImgView: a search result row's content and drawing.
#include "browse/SearchResultlItemImgView.h"

#include <charconv>
#include <cmath>

#include "Service/AbstractChannelItem.h"
#include "platform/foundation/Text.h"
#include "platform/image/Image.h"
#include "platform/ui/DrawingContext.h"

using namespace platform;

namespace {

// Keeps a result's texts as optional strings filled by setByChannelItem and paints them by hand in
// drawRect at fixed coordinates. The star strip and the detail line are worked out afresh on each
// draw from those strings, so new texts show only once the row is drawn again. Each drawing step
// sets its own fill colour first, because the step before it leaves a different one in the
// context.
bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

Color grey(double level) { return Color::colorWithRedGreenBlueAlpha(level / 255, level / 255, level / 255, 1); }

// The number a text starts with (blanks and a "+" allowed before it), or 0.
double leadingNumber(const std::string& text) {
    size_t at = text.find_first_not_of(" \t\n");
    if (at == std::string::npos) return 0;
    // from_chars accepts a minus but no leading plus, so the plus is stepped over by hand.
    if (text[at] == '+') ++at;
    double value = 0;
    // Parsing stops at the first character that doesn't fit, so "8.6分" still reads as 8.6.
    auto [end, error] = std::from_chars(text.data() + at, text.data() + text.size(), value);
    (void)end;
    // from_chars also accepts "inf" and "nan"; the finite test turns them into 0, like text that
    // is no number.
    return error == std::errc() && std::isfinite(value) ? value : 0;
}

}  // namespace

SearchResultlItemImgView::SearchResultlItemImgView(Rect frame) : ChannelItemImgView(frame) { setCornerRadius(0); }

// A null item clears the texts held here and starts no poster load from this method. The base runs
// first, so the poster address is set after whatever picture the base chose.
void SearchResultlItemImgView::setByChannelItem(const AbstractChannelItem* item) {
    ChannelItemImgView::setByChannelItem(item);
    mtype_ = item ? item->mtypeStr() : std::nullopt;
    mark_ = item ? item->markStr() : std::nullopt;
    oname_ = item ? item->onameStr() : std::nullopt;
    lactor_ = item ? item->lactorStr() : std::nullopt;
    compereStr_ = item ? item->compereStr() : std::nullopt;
    votenum_ = item ? item->votenumStr() : std::nullopt;
    if (item) setImageWithURL(item->posterUrlStr());
}

std::string SearchResultlItemImgView::starsImageName(const std::optional<std::string>& mark) {
    const double s = (mark ? leadingNumber(*mark) : 0) * 0.5;
    // A score of "8.6" halves to 4.3 and gives 4 stars, while "9" halves to 4.5 and gives 5.
    // Negative scores end at 0 stars and those above 10 at 5.
    int stars = s >= 4.5 ? 5 : s >= 3.5 ? 4 : s >= 2.5 ? 3 : s >= 1.5 ? 2 : s >= 0.5 ? 1 : 0;
    return "search_star" + std::to_string(stars) + ".png";
}

std::string SearchResultlItemImgView::detailText() const {
    std::string text;
    const bool named = !isEmpty(oname_);
    if (named) text += "又名：" + *oname_ + " ";
    // A variety show without presenters falls through to the actors.
    if (mtype_ == std::optional<std::string>(kVarietyType) && !isEmpty(compereStr_)) {
        text += (named ? "| 主持人：" : "主持人：") + *compereStr_;
    } else if (!isEmpty(lactor_)) {
        text += (named ? "| 演员：" : "演员：") + *lactor_;
    }
    // Any part already written is longer than two characters, so the bar appears only when the
    // release text follows something.
    if (!isEmpty(line2Str())) text += (Text::length(text) >= 2 ? " | 上映：" : "上映：") + *line2Str();
    return text;
}

void SearchResultlItemImgView::drawStars(DrawingContext& context) {
    starsImg_ = Image::named(starsImageName(mark_));
    if (starsImg_) context.drawImageInRect(*starsImg_, Rect(90, 33, starsImg_->size().width, starsImg_->size().height));
}

void SearchResultlItemImgView::drawVotenumText(DrawingContext& context) {
    if (isEmpty(votenum_)) return;
    context.setFillColor(grey(130));
    context.drawTextInRect("(" + *votenum_ + "人评价)", Rect(170, 31, 100, 12), Font::systemFontOfSize(12));
}

void SearchResultlItemImgView::drawDetailText(DrawingContext& context) {
    context.setFillColor(grey(130));
    context.drawTextInRect(detailText(), Rect(90, 47, 205, 60), Font::systemFontOfSize(12),
                           LineBreakMode::MiddleTruncation);
}

void SearchResultlItemImgView::drawRect(DrawingContext& context, const Rect&) {
    // Clearing comes before the early return, so a row with no ids is left blank.
    context.clearRect(bounds());
    if (isEmpty(mediaId()) && isEmpty(purl())) return;

    if (postImg()) {
        context.drawImageInRect(*postImg(), Rect(12, 14, 68, 95));
    } else if (placeHolder()) {
        context.drawImageInRect(*placeHolder(), Rect(12, 14, 68, 95));
    }
    if (nameStr()) {
        context.setFillColor(grey(49));
        context.drawTextInRect(*nameStr(), Rect(90, 15, 200, 12), Font::systemFontOfSize(13),
                               LineBreakMode::MiddleTruncation);
    }
    // Only absence is tested, so a score that is present but empty still draws the zero-star
    // strip.
    if (mark_) {
        drawStars(context);
        context.setFillColor(Color::colorWithRedGreenBlueAlpha(237.0 / 255, 129.0 / 255, 0, 1));
        context.drawTextInRect(*mark_, Rect(149, 31, 20, 12), Font::boldSystemFontOfSize(12),
                               LineBreakMode::MiddleTruncation);
    }
    if (votenum_) drawVotenumText(context);
    drawDetailText(context);
    // Painted last, since the half-transparent shade has to lie over everything drawn above.
    if (isTouching()) {
        context.setFillColor(Color::colorWithRedGreenBlueAlpha(0.2, 0.2, 0.2, 0.5));
        context.fillRect(bounds());
    }
}
