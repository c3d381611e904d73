// NoSearchResultView: the panel a search that found nothing shows: an icon,
// "没有找到相关结果,试试下面热词吧" and a rule, then the hot words as
// buttons two to a row, each flying in from its side of the screen to its
// place. A tap on a word tells the search screen, which searches it.
// Main-thread view, held in shared_ptr; the delegate is not owned.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/View.h"

class SearchViewController;

namespace platform {
class Button;
class Control;
class ImageView;
class Label;
}  // namespace platform

class NoSearchResultView : public platform::View {
public:
    static constexpr const char* kNoResultText = "没有找到相关结果,试试下面热词吧";
    static constexpr const char* kIconImage = "noResultIcon.png";
    static constexpr const char* kLineImage = "noResultIconLine.png";
    static constexpr const char* kButtonImage = "noResultIconBtn.png";
    static constexpr double kFlyInDuration = 0.3;

    // The empty panel.
    static std::shared_ptr<NoSearchResultView> initWithFrame(platform::Rect frame);
    // The panel with one button per hot word (tag = its index).
    static std::shared_ptr<NoSearchResultView> initWithFrameWithHotwordArr(platform::Rect frame,
                                                                          const std::vector<std::string>& hotwords);

    // The width of a hot word's button: 30 + 16 per character, at most 135.
    static double hotwordButtonWidth(const std::string& word);

    void hotwordViewClicked(const std::shared_ptr<platform::Control>& sender);
    // Takes the head and every button away.
    void clickedHotwords();

    std::shared_ptr<SearchViewController> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<SearchViewController> delegate) { delegate_ = std::move(delegate); }

    const std::shared_ptr<platform::ImageView>& noResultIconView() const { return noResultIconView_; }
    const std::shared_ptr<platform::Label>& noResultLabel() const { return noResultLabel_; }
    const std::shared_ptr<platform::ImageView>& noResultImgLine() const { return noResultImgLine_; }
    const std::shared_ptr<platform::Button>& hotwordbtn() const { return hotwordbtn_; }
    const std::shared_ptr<platform::ImageView>& noResultImgView() const { return noResultImgView_; }

    std::string kind() const override { return "NoSearchResultView"; }

private:
    explicit NoSearchResultView(platform::Rect frame);
    void addHead();
    void addHotwordButton(const std::string& word, int index, double& rowEvenWidth);

    std::shared_ptr<platform::ImageView> noResultIconView_;
    std::shared_ptr<platform::Label> noResultLabel_;
    std::shared_ptr<platform::ImageView> noResultImgLine_;
    std::shared_ptr<platform::Button> hotwordbtn_;
    std::shared_ptr<platform::ImageView> noResultImgView_;
    std::weak_ptr<SearchViewController> delegate_;
};
