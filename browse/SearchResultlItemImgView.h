// SearchResultlItemImgView: one self-drawn search result row (320 x 121): the
// poster (or the placeholder), the name cut in the middle, the star strip and
// the score, the number of ratings, and a grey detail line made of the other
// name, the presenters (variety shows) or the actors, and the release text;
// a dark shade while a finger is on it. A row with neither a media id nor a
// play address is blank.
//
// It is a list tile underneath (the same poster load, touches and tap
// report), with square corners and the result's own texts; the poster
// address replaces the picture address when the result has one.
// Main-thread view, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "browse/ChannelItemImgView.h"

class SearchResultlItemImgView : public ChannelItemImgView {
public:
    static constexpr const char* kVarietyType = "综艺";

    explicit SearchResultlItemImgView(platform::Rect frame);

    // The tile's fields first, then the result's own; the poster is loaded
    // in place of the picture.
    void setByChannelItem(const AbstractChannelItem* item);

    void drawRect(platform::DrawingContext& context, const platform::Rect& rect) override;
    // The strip for the score ("search_star0.png" .. "search_star5.png"),
    // drawn at (90, 33) and kept in starsImg.
    void drawStars(platform::DrawingContext& context);
    // "(N人评价)" of the ratings; nothing for an empty text.
    void drawVotenumText(platform::DrawingContext& context);
    // The detail line (see detailText).
    void drawDetailText(platform::DrawingContext& context);

    // The star strip's image name for a score text: half the score, rounded
    // to whole stars; a text that is no number reads as 0.
    static std::string starsImageName(const std::optional<std::string>& mark);
    // "又名：O | 演员：A | 上映：R" with the parts that are there (presenters
    // instead of actors for a variety show).
    std::string detailText() const;

    const std::optional<std::string>& mtype() const { return mtype_; }
    const std::optional<std::string>& mark() const { return mark_; }
    const std::shared_ptr<platform::Image>& starsImg() const { return starsImg_; }
    const std::optional<std::string>& lactor() const { return lactor_; }
    const std::optional<std::string>& oname() const { return oname_; }
    const std::optional<std::string>& compereStr() const { return compereStr_; }
    const std::optional<std::string>& votenum() const { return votenum_; }

    std::string kind() const override { return "SearchResultlItemImgView"; }

private:
    std::optional<std::string> mtype_;
    std::optional<std::string> mark_;
    std::shared_ptr<platform::Image> starsImg_;
    std::optional<std::string> lactor_;
    std::optional<std::string> oname_;
    std::optional<std::string> compereStr_;
    std::optional<std::string> votenum_;
};
