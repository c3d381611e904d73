// ChannelItemImgView: a list tile's content, drawing, poster load and touches.
#include "browse/ChannelItemImgView.h"

#include "Service/AbstractChannelItem.h"
#include "browse/ChannelItemImgViewProtocol.h"
#include "browse/TileTouch.h"
#include "platform/image/Image.h"
#include "platform/ui/DrawingContext.h"

using namespace platform;

namespace {

// Paints a tile by hand from stored fields: setByChannelItem copies an item's texts and starts the
// poster load, and drawRect paints the whole tile from them. The loader answers through a weak
// reference, and imageLoad_ holds its ticket while a load is pending. A touch has to claim the
// shared TileTouch flag before the tile is shaded, and endTouch gives the flag back. The same
// blank test decides whether the tile is drawn and whether a tap is reported.
bool isEmpty(const std::optional<std::string>& text) { return !text || text->empty(); }

Color rgb(double r, double g, double b, double a = 1.0) { return Color::colorWithRedGreenBlueAlpha(r, g, b, a); }

}  // namespace

ChannelItemImgView::ChannelItemImgView(Rect frame) : View(frame), placeHolder_(Image::named(kPlaceholderImage)) {
    setBackgroundColor(Color::clearColor());
    setOpaque(false);
    setCornerRadius(kCornerRadius);
    setClipsToBounds(true);
}

// Gives up the shared touch flag and the pending load, so that neither is left tied to a destroyed
// tile.
ChannelItemImgView::~ChannelItemImgView() {
    TileTouch::release(this);
    cancelCurrentImageLoad();
}

void ChannelItemImgView::setByChannelItem(const AbstractChannelItem* item) {
    nameStr_ = item ? item->titleStr() : std::nullopt;
    mediaId_ = item ? item->mediaIdStr() : std::nullopt;
    purl_ = item ? item->purlStr() : std::nullopt;
    mpurl_ = item ? item->mpurlStr() : std::nullopt;
    // Cleared first, so that a reused tile does not keep the previous item's score when the new
    // one has none that can be split.
    markBeginStr_.reset();
    markEndStr_.reset();
    if (auto mark = item ? item->markStr() : std::nullopt) {
        // "8.5" is drawn as "8" and ".5"; a score with no point, or more than one, is not drawn.
        size_t point = mark->find('.');
        // The two parts are set together or not at all. "9.2.1" has a second point and sets
        // neither; ".5" gives an empty whole part and ".5".
        if (point != std::string::npos && mark->find('.', point + 1) == std::string::npos) {
            markBeginStr_ = mark->substr(0, point);
            markEndStr_ = "." + mark->substr(point + 1);
        }
    }
    line2Str_ = item ? item->vinfStr() : std::nullopt;
    setImageWithURL(item ? item->picUrlStr() : std::nullopt);
}

void ChannelItemImgView::setImageWithURL(const std::optional<std::string>& address) {
    // The old poster goes at once, so the placeholder, not the previous item's picture, shows
    // while the new one loads.
    postImg_.reset();
    setNeedsDisplay();
    // Cancelled before the test for an empty address; otherwise an item without a poster could
    // still receive the picture of the item before it.
    cancelCurrentImageLoad();
    if (isEmpty(address)) return;
    std::weak_ptr<ChannelItemImgView> weak = sharedAs<ChannelItemImgView>();
    imageLoad_ = WebImageManager::shared()->load(*address, weak, [weak](std::shared_ptr<Image> image) {
        if (auto self = weak.lock()) {
            // The load is over, so its ticket is cleared and a later cancelCurrentImageLoad has
            // nothing to cancel.
            self->imageLoad_ = 0;
            self->webImageManagerDidFinishWithImage(std::move(image));
        }
    });
}

void ChannelItemImgView::webImageManagerDidFinishWithImage(std::shared_ptr<Image> image) {
    postImg_ = std::move(image);
    setNeedsDisplay();
}

void ChannelItemImgView::cancelCurrentImageLoad() {
    if (imageLoad_ != 0) WebImageManager::shared()->cancel(imageLoad_);
    imageLoad_ = 0;
}

bool ChannelItemImgView::isBlank() const { return isEmpty(mediaId_) && isEmpty(purl_); }

void ChannelItemImgView::drawRect(DrawingContext& context, const Rect&) {
    const Rect area = bounds();
    // Clearing before the blank test removes what was drawn for an earlier item and leaves a blank
    // tile transparent.
    context.clearRect(area);
    if (isBlank()) return;

    context.setFillColor(rgb(0.95, 0.95, 0.97));
    context.fillRect(area);
    if (postImg_) {
        context.drawImageInRect(*postImg_, Rect(0, 0, 148, 94));
        context.setFillColor(rgb(0.96, 0.96, 0.98));
        // Covers the poster's lowest 4 points, y 90 to 94, with a pale strip above the name.
        context.fillRect(Rect(0, 90, 148, 4));
    } else if (placeHolder_) {
        context.drawImageInRect(*placeHolder_, Rect(0, 0, 140, 94));
    }

    const bool hasScore = markBeginStr_ && markEndStr_;
    if (nameStr_) {
        context.setFillColor(Color::blackColor());
        // With a score the name gets 118 points instead of 135: 7 + 118 = 125, exactly where the
        // score's whole part begins.
        context.drawTextInRect(*nameStr_, markBeginStr_ ? Rect(7, 95, 118, 12) : Rect(7, 95, 135, 12),
                               Font::systemFontOfSize(12), LineBreakMode::MiddleTruncation);
    }
    if (hasScore) {
        // Character spacing, drawing mode and text matrix are set for the score alone; restoring
        // the state keeps them off the grey line drawn next.
        context.saveGState();
        context.setFillColor(rgb(223 / 255.0, 104 / 255.0, 30 / 255.0));
        context.setCharacterSpacing(1);
        context.setTextDrawingMode(TextDrawingMode::Fill);
        // The -1 mirrors the glyphs vertically, since y grows downward in this tile and they would
        // otherwise stand on their heads.
        context.setTextMatrix(AffineTransform{1, 0, 0, -1, 0, 0});
        // Both parts sit at fixed points, whatever the width of the whole part.
        context.showTextAtPoint(*markBeginStr_, Point{125, 107}, Font::fontWithNameSize("Arial", 13));
        context.showTextAtPoint(*markEndStr_, Point{133, 106}, Font::fontWithNameSize("Arial", 10));
        context.restoreGState();
    }
    if (line2Str_) {
        context.setFillColor(rgb(130 / 255.0, 130 / 255.0, 130 / 255.0));
        context.drawTextInRect(*line2Str_, Rect(7, 112, 135, 12), Font::systemFontOfSize(12));
    }
    // Painted after the texts and poster to darken them, but before the outline, which keeps its
    // colour.
    if (isTouching_) {
        context.setFillColor(rgb(0.2, 0.2, 0.2, 0.5));
        context.fillRect(area);
    }
    addRoundedRectToPath(context, area, kCornerRadius);
    context.setLineWidth(1);
    context.setStrokeColor(rgb(0.78, 0.76, 0.72));
    context.strokePath();
}

// Starts on the left edge, r below the top corner, and runs round by way of the top edge. Each arc
// aims at a corner and ends r beyond it on the next edge: for a 148 x 133 tile with r = 4 the
// first goes from (0, 4) around (0, 0) to (4, 0), and a line follows to (144, 0).
void ChannelItemImgView::addRoundedRectToPath(DrawingContext& context, const Rect& rect, double r) {
    const double x = rect.origin.x, y = rect.origin.y, w = rect.size.width, h = rect.size.height;
    if (r <= 2) {
        context.addRect(rect);
        return;
    }
    context.beginPath();
    context.moveToPoint({x, y + r});
    context.addArcToPoint({x, y}, {x + r, y}, r);
    context.addLineToPoint({x + w - r, y});
    context.addArcToPoint({x + w, y}, {x + w, y + r}, r);
    context.addLineToPoint({x + w, y + h - r});
    context.addArcToPoint({x + w, y + h}, {x + w - r, y + h}, r);
    context.addLineToPoint({x + r, y + h});
    context.addArcToPoint({x, y + h}, {x, y + h - r}, r);
    context.addLineToPoint({x, y + r});
    context.closePath();
}

void ChannelItemImgView::touchesBegan(const std::vector<Touch>&) {
    // When the claim fails, isTouching_ stays false, so the end or cancellation of this touch is
    // ignored as well.
    if (!TileTouch::claim(this)) return;
    isTouching_ = true;
    setNeedsDisplay();
}

// The callers test isTouching_ first, so a tile whose claim failed does not come here to release
// the flag.
void ChannelItemImgView::endTouch() {
    isTouching_ = false;
    setNeedsDisplay();
    TileTouch::release(this);
}

void ChannelItemImgView::touchesCancelled(const std::vector<Touch>&) {
    if (isTouching_) endTouch();
}

void ChannelItemImgView::touchesEnded(const std::vector<Touch>&) {
    if (!isTouching_) return;
    // The highlight ends before the delegate is called, so the tile is unshaded and the flag
    // released whether or not the tap is reported.
    endTouch();
    if (isBlank()) return;
    if (auto delegate = tapDelegate()) delegate->didTapWithMediaIdMediaNamePurlMpurl(mediaId_, nameStr_, purl_, mpurl_);
}

void ChannelItemImgView::overTouche() {
    if (isTouching_) endTouch();
}
