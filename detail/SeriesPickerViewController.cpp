// The episode picker: the grid and the list of buttons, playing an episode,
// adding one as a download, the banner and the marks.
#include "detail/SeriesPickerViewController.h"

#include <algorithm>

#include "Service/KelvaroDownloadItem.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaLang.h"
#include "Service/KelvaroMediaPLK.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/KelvaroMediaVariety.h"
#include "Service/KelvaroService.h"
#include "Service/MediaInfo.h"
#include "core/FilterCondition.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "core/DownloadManagerPort.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadViewController.h"
#include "platform/foundation/Text.h"
#include "platform/image/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TextMetrics.h"
#include "playback/KelvaroSeriesPlayerViewController.h"

using namespace platform;

namespace {
// Builds a scroll view of episode buttons, either a six-column grid or a stacked list, and turns a
// tap into playback or a download. The position in episodes() ties everything together: a button's
// tag is that index plus kButtonTagBase, and taps, moving and marking all work back from it. A
// download runs from the tap through the service's answer to the manager, and then the banner and
// marks are drawn again from the manager's tasks. headOffSet_ is the room the banner takes above
// the buttons, so in download mode it must be settled before buttons are placed.
constexpr int kColumns = 6;
constexpr double kMinimumContentHeight = 500;
constexpr double kListX = 8, kListWidth = 304, kListGap = 8;
const Rect kPickerFrame(0, 0, 320, 416);

Color rgb(int r, int g, int b) { return Color(r / 255.0, g / 255.0, b / 255.0, 1); }
Color titleGrey() { return rgb(130, 130, 130); }
Color downloadedOrange() { return rgb(223, 104, 30); }

bool isGridType(const std::string& type) { return type == "tv" || type == "cartoon"; }
}  // namespace

// The names bound here must match those in the layout file. The manager comes in as a weak
// pointer, so the methods below fetch it afresh and cope with getting none.
SeriesPickerViewController::SeriesPickerViewController(std::weak_ptr<DownloadManagerPort> manager)
    : CommonViewController(kNibName), manager_(std::move(manager)) {
    bindOutlet("downloadCountCell", downloadCountCell_);
    bindOutlet("downloadInfolabel", downloadInfolabel_);
    bindOutlet("downloadCheckButton", downloadCheckButton_);
    registerAction("openDownloadManger", &SeriesPickerViewController::openDownloadManger);
}

SeriesPickerViewController::~SeriesPickerViewController() = default;

// The media type alone picks the layout. No media, or a type other than the three known here,
// gives None, and then there are no episodes and loadSeries draws nothing.
SeriesPickerViewController::Kind SeriesPickerViewController::kind() const {
    if (!mediaCommon_) return Kind::None;
    const std::string type = mediaCommon_->mtype().value_or("");
    if (isGridType(type)) return Kind::Grid;
    if (type == "variety") return Kind::List;
    return Kind::None;
}

// Returns a fresh copy on each call, so an index kept from an earlier call has to be checked
// against the new list. The type text and the object's class must agree: a "variety" type on an
// object of another class fails the cast and gives an empty list.
std::vector<std::shared_ptr<KelvaroMediaPLK>> SeriesPickerViewController::episodes() const {
    switch (kind()) {
        case Kind::Grid:
            // The first language version only; a series without versions has no episodes.
            if (auto tv = std::dynamic_pointer_cast<KelvaroMediaTV>(mediaCommon_); tv && !tv->mediaLangsArr().empty() &&
                                                                                  tv->mediaLangsArr().front())
                return tv->mediaLangsArr().front()->plksArr();
            return {};
        case Kind::List:
            if (auto variety = std::dynamic_pointer_cast<KelvaroMediaVariety>(mediaCommon_)) return variety->plksArr();
            return {};
        case Kind::None: break;
    }
    return {};
}

// Cuts off the first and last characters, so "[12]" becomes "12": from position 1, 4 - 2 = 2
// characters. Names under two characters give an empty title, because length - 2 is unsigned and
// would wrap to a huge number.
std::string SeriesPickerViewController::gridTitle(const std::optional<std::string>& taskname) {
    const std::string name = taskname.value_or("");
    const size_t length = Text::length(name);
    return length < 2 ? std::string() : Text::substring(name, 1, length - 2);
}

// Splits a name at its first "]". "[Part 1]Guests" gives the title "Part 1" and the subtitle
// "Guests" after a line break. Without a bracket, or with one at the very start, the whole name is
// the title; with nothing after the bracket there is no subtitle.
SeriesPickerViewController::VarietyTexts SeriesPickerViewController::varietyTexts(
    const std::optional<std::string>& taskname) {
    const std::string name = taskname.value_or("");
    const size_t bracket = name.find(']');
    if (bracket == std::string::npos || bracket == 0) return {name, std::nullopt};
    // "]" is one byte and never inside a UTF-8 sequence, so the byte offsets
    // are character boundaries; the leading character is dropped whole.
    const std::string head = name.substr(0, bracket);
    VarietyTexts texts{Text::substring(head, 1, Text::length(head)), std::nullopt};
    if (bracket + 1 < name.size()) texts.subtitle = "\n" + name.substr(bracket + 1);
    return texts;
}

// The two outer columns are one point wider than the inner ones, and columns after the first shift
// right by one so the edges meet. A full row therefore spans 6 * kGridCell + 2. Index 8 falls in
// column 2 of row 1, at x 2 * kGridCell + 1.
Rect SeriesPickerViewController::gridFrame(int index, double headOffSet) {
    const int column = index % kColumns, row = index / kColumns;
    const double x = column * kGridCell + (column > 0 ? 1 : 0);
    const double width = column == 0 || column == kColumns - 1 ? kGridCell + 1 : kGridCell;
    return {x, row * kGridCell + headOffSet, width, kGridCell};
}

// ---------------------------------------------------------------- building

void SeriesPickerViewController::loadSeries() {
    switch (kind()) {
        case Kind::Grid: drawTVorCartoonButtons(); break;
        case Kind::List: drawVarietyButtons(); break;
        case Kind::None: return;
    }
    // Marks come last because they find the buttons by tag, so the buttons must already be in the
    // scroll view. The media object is set here, since a missing one has returned as Kind::None.
    if (isDownload_) refreshDownloadButtons(mediaCommon_->mtype().value_or(""));
}

// Each drawing starts on an empty scroll view, so the buttons of an earlier one leave with the old
// view and no tag occurs twice.
void SeriesPickerViewController::replaceViewWithScrollView() {
    auto old = view();  // the layout file's view brings the banner
    auto scroll = std::make_shared<ScrollView>(kPickerFrame);
    scroll->setBackgroundColor(Color::colorWithPatternImage(Image::named("background.png")));
    // The first drawing replaces the layout file's view, later ones the previous scroll view. The
    // new view goes in above the old before that is removed, which keeps its place among its
    // siblings, and it takes over the frame. Without a parent it stays at kPickerFrame.
    if (old && old != scrollView_) {
        if (auto parent = old->superview()) {
            scroll->setFrame(old->frame());
            parent->insertSubviewAboveSubview(scroll, old);
            old->removeFromSuperview();
        }
    } else if (scrollView_) {
        if (auto parent = scrollView_->superview()) {
            scroll->setFrame(scrollView_->frame());
            parent->insertSubviewAboveSubview(scroll, scrollView_);
            scrollView_->removeFromSuperview();
        }
    }
    scrollView_ = scroll;
    setView(scroll);
}

void SeriesPickerViewController::drawTVorCartoonButtons() {
    const auto list = episodes();
    replaceViewWithScrollView();
    const int n = static_cast<int>(list.size());
    // Whole-number division plus 2 leaves one or two spare rows: 20 episodes fill 4 rows and get
    // 5, 18 fill 3 and also get 5. Short series still get the minimum height.
    scrollView_->setContentSize(
        {scrollView_->frame().width(), std::max(kMinimumContentHeight, (n / kColumns + 2) * kGridCell)});
    // Must run before the loop, because gridFrame needs the headOffSet_ it sets. No buttons exist
    // yet, so its own pass over them finds nothing to move.
    if (isDownload_) refreshViewForDownload(false);

    const auto font = Font::fontWithNameSize("Arial-BoldMT", 19);
    // The handlers hold the screen weakly. The screen owns the scroll view, which holds the
    // buttons and their handlers, so a strong pointer would close a circle and keep the screen
    // alive.
    std::weak_ptr<SeriesPickerViewController> weak = sharedAs<SeriesPickerViewController>();
    for (int i = 0; i < n; ++i) {
        const int column = i % kColumns;
        auto button = std::make_shared<Button>(gridFrame(i, headOffSet_), ButtonType::Custom);
        const char* normal = column == 0 ? "D01_leftbutton.png" : column == kColumns - 1 ? "D01_rightbutton.png" : "D01_middlebutton.png";
        // The right column shares the left column's pressed picture.
        const char* pressed = column >= 1 && column <= kColumns - 2 ? "D01_middlebutton_h.png" : "D01_leftbutton_h.png";
        button->setBackgroundImageForState(Image::named(normal), ControlStateNormal);
        button->setBackgroundImageForState(Image::named(pressed), ControlStateHighlighted);
        // An empty entry still gets a button, with a blank title, so that the indexes of those
        // after it stay in step with the list. A tap on it is turned away in play or
        // downloadEpisode.
        button->setTitleForState(gridTitle(list[static_cast<size_t>(i)] ? list[static_cast<size_t>(i)]->taskname() : std::nullopt),
                                 ControlStateNormal);
        button->titleLabel()->setFont(font);
        button->setTitleColorForState(titleGrey(), ControlStateNormal);
        button->setTitleColorForState(downloadedOrange(), ControlStateHighlighted);
        button->setTag(i + kButtonTagBase);
        button->setUserInteractionEnabled(true);
        button->addTargetActionForControlEvents(weak, [weak](const std::shared_ptr<Control>& sender) {
            if (auto self = weak.lock()) self->playTVorCartoon(sender);
        }, ControlEventTouchUpInside);
        scrollView_->addSubview(button);
    }
}

void SeriesPickerViewController::drawVarietyButtons() {
    const auto list = episodes();
    replaceViewWithScrollView();
    auto normal = Image::named("D02_variety_button_bg");
    auto pressed = Image::named("D02_variety_button_bg_h");
    // Only the part below the top 20 points stretches, so one picture serves buttons 35, 53 and 73
    // high. A picture that was not found stays null and is not touched.
    if (normal) normal = normal->stretchable(0, 20);
    if (pressed) pressed = pressed->stretchable(0, 20);
    if (isDownload_) refreshViewForDownload(false);

    std::weak_ptr<SeriesPickerViewController> weak = sharedAs<SeriesPickerViewController>();
    const Font subtitleFont = Font::systemFontOfSize(16);
    // Starts below the banner, so refreshViewForDownload has to come before this line in download
    // mode.
    double y = headOffSet_ + kListGap;
    for (size_t i = 0; i < list.size(); ++i) {
        const VarietyTexts texts = varietyTexts(list[i] ? list[i]->taskname() : std::nullopt);
        double subtitleHeight = 0;
        double height = 35;
        if (texts.subtitle) {
            subtitleHeight = TextMetrics::sizeWithFontConstrainedToSize(*texts.subtitle, subtitleFont, {286, 100},
                                                                       LineBreakMode::WordWrap)
                                 .height;
            // The measured height includes the blank line that the subtitle starts with. A measure
            // of 38 gives a button 53 high, one of 57 gives 73; a name without a subtitle keeps
            // 35.
            height = subtitleHeight <= 40 ? 53 : 73;
        }
        auto button = std::make_shared<Button>(Rect{kListX, y, kListWidth, height}, ButtonType::Custom);
        button->addTargetActionForControlEvents(weak, [weak](const std::shared_ptr<Control>& sender) {
            if (auto self = weak.lock()) self->playVariety(sender);
        }, ControlEventTouchUpInside);
        button->setTag(static_cast<int>(i) + kButtonTagBase);
        button->setBackgroundColor(Color::clearColor());
        button->setBackgroundImageForState(normal, ControlStateNormal);
        button->setBackgroundImageForState(pressed, ControlStateHighlighted);
        button->setBackgroundImageForState(pressed, ControlStateSelected);
        button->setTitleColorForState(titleGrey(), ControlStateNormal);
        button->setTitleColorForState(Color::whiteColor(), ControlStateHighlighted);

        auto title = std::make_shared<Label>(Rect{10, 10, 284, 15});
        title->setBackgroundColor(Color::clearColor());
        title->setFont(Font::systemFontOfSize(17));
        title->setTextAlignment(TextAlignment::Left);
        title->setTextColor(rgb(102, 102, 120));
        title->setText(texts.title);
        button->addSubview(title);
        if (texts.subtitle) {
            // Starts at the same height as the title; the line break at the head of the text
            // pushes the visible words below it. The width equals the one used for measuring, so
            // the lines wrap as they were counted.
            auto subtitle = std::make_shared<Label>(Rect{9, 10, 286, subtitleHeight});
            subtitle->setBackgroundColor(Color::clearColor());
            subtitle->setFont(subtitleFont);
            subtitle->setTextAlignment(TextAlignment::Left);
            subtitle->setTextColor(rgb(151, 151, 151));
            subtitle->setLineBreakMode(LineBreakMode::WordWrap);
            subtitle->setNumberOfLines(0);
            subtitle->setText(*texts.subtitle);
            button->addSubview(subtitle);
        }
        scrollView_->addSubview(button);
        y += height + kListGap;
    }
    // y already stands one gap below the last button. Three plain buttons without a banner give 8
    // + 3 * 43 = 137, and with 50 more that is 187, so the minimum of 500 wins.
    scrollView_->setContentSize({scrollView_->frame().width(), std::max(kMinimumContentHeight, y + 50)});
    // Scrolls just past the banner, which then waits above the top edge until the user pulls down.
    // Without a banner this is the top of the list.
    scrollView_->setContentOffset({0, headOffSet_});
}

// Moves the existing buttons after headOffSet_ changed, without building them again. It repeats
// the placing rules of the two drawing methods, so a change to the spacing there has to be made
// here too.
void SeriesPickerViewController::setButtonsFrame() {
    if (!scrollView_) return;
    if (headOffSet_ == 0 && downloadCountCell_) downloadCountCell_->removeFromSuperview();
    const auto list = episodes();
    double y = headOffSet_ + kListGap;
    for (size_t i = 0; i < list.size(); ++i) {
        auto button = buttonForIndex(static_cast<int>(i));
        // Nothing is found while a drawing method is still ahead of its loop, which is when
        // refreshViewForDownload first calls this.
        if (!button) continue;
        if (kind() == Kind::Grid) {
            button->setFrame(gridFrame(static_cast<int>(i), headOffSet_));
        } else {
            // The height was settled from the subtitle when the button was built, so it is read
            // back and not measured again.
            const double height = button->frame().height();
            button->setFrame({kListX, y, kListWidth, height});
            y += height + kListGap;
        }
    }
}

// Looks through the direct subviews for the tag. The cast passes over a subview that has the same
// tag but is no button. Gives null before the first drawing and for an index without a button.
std::shared_ptr<Button> SeriesPickerViewController::buttonForIndex(int index) const {
    if (!scrollView_) return nullptr;
    for (const auto& subview : scrollView_->subviews())
        if (subview->tag() == index + kButtonTagBase)
            if (auto button = std::dynamic_pointer_cast<Button>(subview)) return button;
    return nullptr;
}

// ---------------------------------------------------------------- taps

void SeriesPickerViewController::playTVorCartoon(const std::shared_ptr<Control>& sender) {
    if (!sender) return;
    const int index = sender->tag() - kButtonTagBase;
    if (isDownload_)
        downloadEpisode(index);
    else
        play(index, PlayingContentTypeSeries);
}

void SeriesPickerViewController::playVariety(const std::shared_ptr<Control>& sender) {
    if (!sender) return;
    const int index = sender->tag() - kButtonTagBase;
    if (isDownload_)
        downloadEpisode(index);
    else
        play(index, PlayingContentTypeVariety);
}

void SeriesPickerViewController::play(int index, int contentType) {
    const auto list = episodes();
    if (index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) return;
    // A reference into the local list, which has to stay in scope for as long as the episode is
    // used.
    const auto& episode = list[static_cast<size_t>(index)];
    auto player = std::make_shared<KelvaroSeriesPlayerViewController>(
        contentType, std::static_pointer_cast<BackToChannelViewDelegate>(sharedAs<SeriesPickerViewController>()));
    player->setMedia(mediaCommon_);
    player->setCurrentPlayingIndex(index);
    KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
        mediaCommon_->mid().value_or(""), episode->hashid().value_or(""), mediaCommon_->mtype().value_or(""),
        FilterCondition::shareInstance()->filterCondition(), "1");
    // An episode with a purl is played from it directly, and its hash id is set before playback
    // starts. One without goes by its plk, with the hash id passed in the same call.
    if (!episode->purl().value_or("").empty()) {
        player->setCurrentHashID(episode->hashid());
        player->playMovie(*episode->purl());
    } else {
        player->playMediaViaPlkAndSetCurrentHashId(episode->plk().value_or(""), episode->hashid());
    }
    presentModalViewControllerAnimated(player, false);
}

// The item is fetched through the service, so the screen keeps drawing and
// taking input while it comes; the overlay shows meanwhile and other taps wait.
void SeriesPickerViewController::downloadEpisode(int index) {
    const auto list = episodes();
    if (pendingIndex_ || index < 0 || static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)])
        return;
    // The service's answer brings the item but not the episode it was asked for, so the index is
    // kept here for addDownload. While it is set, further taps return at the top, which limits the
    // screen to one request at a time.
    pendingIndex_ = index;
    if (!downloadHUD_) {
        downloadHUD_ = std::make_shared<ProgressHUD>(*view());
        view()->addSubview(downloadHUD_);
    }
    view()->bringSubviewToFront(downloadHUD_);
    downloadHUD_->show(true);
    KelvaroService::defaultKelvaroService()->getDownloadItemWithDelegate(
        KelvaroUtility::addressWithMac(list[static_cast<size_t>(index)]->durl().value_or("")),
        std::static_pointer_cast<DownloadProviderProtocol>(sharedAs<SeriesPickerViewController>()));
}

void SeriesPickerViewController::providerWillGetDownloadItem(ProviderBase&) {}

void SeriesPickerViewController::providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) {
    addDownload(item);
}

// A failure takes the same path as an answer, with no item, so the overlay goes away and
// pendingIndex_ is cleared. Otherwise later taps would stay blocked.
void SeriesPickerViewController::providerFailGetDownloadItem(const Error&) { addDownload(nullptr); }

void SeriesPickerViewController::addDownload(const std::shared_ptr<KelvaroDownloadItem>& item) {
    if (downloadHUD_) downloadHUD_->hide(true);
    // An answer that nobody is waiting for only hides the overlay.
    if (!pendingIndex_) return;
    const int index = *pendingIndex_;
    // Cleared before the returns further down, so whichever way this ends the next tap is
    // accepted.
    pendingIndex_.reset();
    const auto list = episodes();
    // The list is read anew, as it may have changed while the request was under way. The index
    // cannot be negative, because downloadEpisode refused such values.
    if (static_cast<size_t>(index) >= list.size() || !list[static_cast<size_t>(index)]) return;
    const auto& episode = list[static_cast<size_t>(index)];

    // Reported before the item is looked at, so a failed fetch is counted as well.
    KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
        episode->mid().value_or(""), episode->hashid().value_or(""), mediaCommon_->mtype().value_or(""),
        FilterCondition::shareInstance()->filterCondition(), "2");
    // Kept as a member because the alert is answered later, and its handler finds the task by this
    // object's hash id.
    mInfo_ = std::make_shared<MediaInfo>();
    // No item, a size of -1 and an empty address list all count as failure. The last test also
    // protects the front() call below.
    if (!item || item->size() == -1 || item->urls().empty()) {
        showAlert(kAddFailedMessage, "确定");
        return;
    }
    mInfo_->setHashid(episode->hashid());
    mInfo_->setMovieid(episode->mid());
    mInfo_->setTaskId(episode->taskname());
    mInfo_->setMedianame(episode->medianame().value_or("") + "-" + episode->taskname().value_or(""));
    mInfo_->setMediaType(mediaCommon_->mtype());
    mInfo_->setMediaSize(static_cast<float>(item->size()));
    mInfo_->setPUrl(episode->purl());
    mInfo_->setDownloadUrl(item->urls().front());

    auto manager = downloadManager();
    // The banner is worked out from the manager's list, so the task has to be in it before the
    // refresh. When the manager is gone or refuses the task, the banner, marks and count stay as
    // they are.
    if (!manager || !manager->AddDownloadTask(mInfo_)) return;
    // Saved before the refresh jumps to the top to show the banner; handleControlsTimer uses it to
    // bring the user back.
    if (scrollView_) viewContendOffset_ = scrollView_->contentOffset();
    refreshViewForDownload(true);
    if (auto button = buttonForIndex(index)) markDownloaded(*button, true);
    // Counts tasks added since the download list was last opened from here, as openDownloadManger
    // sets it back to 0.
    manager->SetNewTaskCountValue(manager->newTaskCount() + 1);
    // Both kinds warn on the mobile network, as the detail page does.
    if (KelvaroUtility::getNetWorkStatus() == 1) {
        // With the setting on, the alert only informs and has one button. With it off, the user
        // chooses between going on and pausing, and alertViewClickedButtonAtIndex acts on the
        // choice.
        if (KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey))
            showAlert(kWifiOnlyMessage, "确定");
        else
            showAlert(kCellularCostMessage, "继续下载", {"暂停下载"});
    }
}

void SeriesPickerViewController::showAlert(const std::string& message, std::optional<std::string> cancel,
                                           std::vector<std::string> others) {
    std::make_shared<AlertView>("", message, std::static_pointer_cast<AlertViewDelegate>(sharedAs<SeriesPickerViewController>()),
                                std::move(cancel), std::move(others))
        ->show();
}

// Buttons are told apart by their titles, so these texts must stay the same as those passed to
// showAlert in addDownload. "确定" matches neither branch and merely closes the alert.
void SeriesPickerViewController::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    const std::string title = alert.buttonTitleAtIndex(index).value_or("");
    auto manager = downloadManager();
    if (!manager) return;
    if (title == "继续下载") {
        // Nothing to continue when the task has gone in the meantime.
        if (auto task = mInfo_ ? manager->getMediaObjFromWrapList(mInfo_->hashid().value_or("")) : nullptr)
            manager->startDownloadingCmd(task);
    } else if (title == "暂停下载") {
        manager->applicationDidEnterBackgroundBlockDownload();
    }
}

// ---------------------------------------------------------------- banner and marks

void SeriesPickerViewController::markDownloaded(Button& button, bool downloaded) {
    button.setTitleColorForState(downloaded ? downloadedOrange() : titleGrey(), ControlStateNormal);
    if (kind() == Kind::Grid) {
        button.setEnabled(!downloaded);
    } else {
        button.setSelected(downloaded);
        button.setUserInteractionEnabled(!downloaded);
        if (!downloaded) button.setEnabled(true);
    }
}

// Sets each button from the manager's list of hash ids, marking and unmarking in one pass, so an
// episode whose download was deleted can be tapped again. Without a manager the list is empty and
// the marks are cleared.
void SeriesPickerViewController::refreshDownloadButtons(const std::string& mediaType) {
    if (!mediaCommon_ || !(isGridType(mediaType) || mediaType == "variety")) return;
    auto manager = downloadManager();
    const std::vector<std::string> hashes =
        manager ? manager->getTVDownloadEpisodes(mediaCommon_->mid().value_or("")) : std::vector<std::string>{};
    const auto list = episodes();
    for (size_t i = 0; i < list.size(); ++i) {
        auto button = buttonForIndex(static_cast<int>(i));
        if (!button || !list[i]) continue;
        const std::string hash = list[i]->hashid().value_or("");
        markDownloaded(*button, std::find(hashes.begin(), hashes.end(), hash) != hashes.end());
    }
}

void SeriesPickerViewController::refreshViewForDownload(bool justAdded) {
    auto manager = downloadManager();
    const auto tasks = manager ? manager->mediaWrapList() : std::vector<std::shared_ptr<DownloadMediaWrap>>{};
    const std::string mid = mediaCommon_ ? mediaCommon_->mid().value_or("") : std::string();
    // Assumes no banner until a task of this series turns up. If none does, setButtonsFrame sees
    // 0, takes the banner out and moves the buttons up.
    headOffSet_ = 0;
    // Walks from the newest end and stops at the first match, so the banner names the latest task
    // of this series. j drops before the body runs: with 5 tasks it goes from 4 to 0, and a match
    // at 3 is shown as number 4.
    for (size_t j = tasks.size(); mediaCommon_ && j-- > 0;) {
        if (!tasks[j] || tasks[j]->mediaID() != mid) continue;
        headOffSet_ = kBannerHeight;
        if (downloadInfolabel_) downloadInfolabel_->setText("第" + std::to_string(j + 1) + "个下载任务添加成功!");
        if (downloadCountCell_ && scrollView_) {
            downloadCountCell_->setFrame({0, 0, 320, kBannerHeight});
            scrollView_->addSubview(downloadCountCell_);
            if (justAdded) {
                scrollView_->setContentOffset({0, 0});
                downloadCheckCancelControls();
            } else {
                // Without a new task the banner is added but scrolled out of sight above the top
                // edge.
                scrollView_->setContentOffset({0, kBannerHeight});
            }
        }
        break;
    }
    // Comes last because it places the buttons by the headOffSet_ chosen above.
    setButtonsFrame();
}

// Leaves the banner in view for two seconds after a download was added. The weak pointer lets the
// screen close in the meantime, and the timer then does nothing.
void SeriesPickerViewController::downloadCheckCancelControls() {
    std::weak_ptr<SeriesPickerViewController> weak = sharedAs<SeriesPickerViewController>();
    downloadCheckTimer_ = RunLoop::main().after(2.0, [weak] {
        if (auto self = weak.lock()) self->handleControlsTimer();
    });
}

// Returns to the place saved in addDownload if that lay beyond the banner. From higher up, such as
// a saved y of 0, the refresh scrolls the banner out of sight instead.
void SeriesPickerViewController::handleControlsTimer() {
    if (scrollView_ && headOffSet_ < viewContendOffset_.y)
        scrollView_->setContentOffset(viewContendOffset_);
    else
        refreshViewForDownload(false);
}

// ---------------------------------------------------------------- around

void SeriesPickerViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // Coming back (from the download list, say): deleted downloads can be
    // tapped again.
    if (isDownload_ && downloadCountCell_ && mediaCommon_) {
        // The task list may have changed while another screen was on top, so the banner's number
        // and the buttons' places are worked out again before the marks.
        refreshViewForDownload(false);
        refreshDownloadButtons(mediaCommon_->mtype().value_or(""));
    }
}

// The player is given this screen as its delegate, so the call is handed on from here: this screen
// leaves the navigation stack first, then its own delegate is told, if it still exists.
void SeriesPickerViewController::backToChannelView() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
    if (auto delegate = backToChannelViewDelegate_.lock()) delegate->backToChannelView();
}

void SeriesPickerViewController::openDownloadManger(const std::shared_ptr<Control>&) {
    auto manager = downloadManager();
    // The list screen wants the concrete manager, while this one knows only the port. If the port
    // is something else the cast gives null, though the records set below still come from the
    // port.
    auto list = std::make_shared<DownloadViewController>(std::dynamic_pointer_cast<DownloadManager>(manager));
    list->setLeftTitle("返回");
    list->setTitle(DownloadViewController::kTitle);
    list->setDownloadRecoders(manager ? manager->mediaWrapList() : std::vector<std::shared_ptr<DownloadMediaWrap>>{});
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(list, true);
    // Opening the list counts as having seen the new tasks.
    if (manager) manager->SetNewTaskCountValue(0);
}
