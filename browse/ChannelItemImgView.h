// ChannelItemImgView: one self-drawn tile of a catalogue list (148 x 133): the
// poster (or the placeholder while none has arrived), the name cut in the
// middle, the score split at its point into a large whole part and a small
// fraction, a second grey line, a rounded outline, and a dark shade while a
// finger is on it. A tile with neither a media id nor a play address is blank
// and transparent, and a tap on it reports nothing.
//
// The poster comes from the web-image loader; a new item cancels the tile's
// pending load. Only one tile of the app is highlighted at a time (TileTouch).
// Main-thread view, held in shared_ptr; the tap delegate is not owned.
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "platform/image/WebImageManager.h"
#include "platform/ui/View.h"

class AbstractChannelItem;
class ChannelItemImgViewProtocol;

namespace platform {
class Image;
}

class ChannelItemImgView : public platform::View {
public:
    static constexpr double kWidth = 148;
    static constexpr double kHeight = 133;
    static constexpr double kCornerRadius = 4;
    static constexpr const char* kPlaceholderImage = "channel_placeholder.png";

    explicit ChannelItemImgView(platform::Rect frame);
    ~ChannelItemImgView() override;

    // Shows the item, or nothing (a blank tile); the poster load starts anew.
    void setByChannelItem(const AbstractChannelItem* item);
    // Drops the poster and loads the one at the address; nothing for an
    // absent or empty address (the placeholder stays).
    void setImageWithURL(const std::optional<std::string>& address);
    // The loader's answer.
    void webImageManagerDidFinishWithImage(std::shared_ptr<platform::Image> image);
    void cancelCurrentImageLoad();
    // Ends this tile's highlight (if it has it) from outside.
    void overTouche();

    void drawRect(platform::DrawingContext& context, const platform::Rect& rect) override;
    // A plain rectangle for radii up to 2, else the outline rounded by tangent arcs.
    static void addRoundedRectToPath(platform::DrawingContext& context, const platform::Rect& rect, double radius);

    void touchesBegan(const std::vector<platform::Touch>& touches) override;
    void touchesEnded(const std::vector<platform::Touch>& touches) override;
    void touchesCancelled(const std::vector<platform::Touch>& touches) override;

    std::shared_ptr<ChannelItemImgViewProtocol> tapDelegate() const { return tapDelegate_.lock(); }
    void setTapDelegate(std::weak_ptr<ChannelItemImgViewProtocol> delegate) { tapDelegate_ = std::move(delegate); }

    bool isTouching() const { return isTouching_; }
    const std::shared_ptr<platform::Image>& placeHolder() const { return placeHolder_; }
    const std::optional<std::string>& mediaId() const { return mediaId_; }
    const std::optional<std::string>& purl() const { return purl_; }
    const std::optional<std::string>& nameStr() const { return nameStr_; }
    const std::optional<std::string>& markBeginStr() const { return markBeginStr_; }
    const std::optional<std::string>& markEndStr() const { return markEndStr_; }
    const std::shared_ptr<platform::Image>& postImg() const { return postImg_; }
    const std::optional<std::string>& mpurl() const { return mpurl_; }
    const std::optional<std::string>& line2Str() const { return line2Str_; }

    std::string kind() const override { return "ChannelItemImgView"; }

private:
    bool isBlank() const;
    // Leaves the highlight: redraws and frees the shared flag.
    void endTouch();

    bool isTouching_ = false;
    std::shared_ptr<platform::Image> placeHolder_;
    std::weak_ptr<ChannelItemImgViewProtocol> tapDelegate_;
    std::optional<std::string> mediaId_;
    std::optional<std::string> purl_;
    std::optional<std::string> nameStr_;
    std::optional<std::string> markBeginStr_;
    std::optional<std::string> markEndStr_;
    std::shared_ptr<platform::Image> postImg_;
    std::optional<std::string> mpurl_;
    std::optional<std::string> line2Str_;
    platform::WebImageManager::Ticket imageLoad_ = 0;
};
