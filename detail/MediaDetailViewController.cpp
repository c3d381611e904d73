// The detail page: opening from the cache or the service, the header fill,
// the five sections, the preview and stills paging, the overlays and the
// return from the stills wall.
#include "detail/MediaDetailViewController.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Service/KelvaroComment.h"
#include "Service/KelvaroComments.h"
#include "Service/KelvaroDownloadItem.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroService.h"
#include "Service/MediaInfo.h"
#include "core/ChannelDataCache.h"
#include "core/DownloadManagerPort.h"
#include "core/FilterCondition.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "detail/CommentCell.h"
#include "detail/CommentListViewController.h"
#include "detail/DetailLook.h"
#include "detail/PlotAndFeatureCell.h"
#include "detail/UISliderImageView.h"
#include "detail/UIStillsWallViewController.h"
#include "detail/commentcellheader.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/image/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TapGestureRecognizer.h"
#include "platform/ui/TextView.h"

using namespace platform;

namespace {
// Runs one media item's page as the table's data source and delegate and as the receiver of the
// service's replies. A record from the cache or the service ends in updateDataAndUI, which opens
// the sections and asks for comments and stills; those replies fill dataSource_, the stills lists
// and the totals, then ask for a table reload. isChange_ is the shared gate: true means no overlay
// is open, and reloads, toggles and the delayed clean-up all check it. openOverlay and
// closeOverlay flip it together with openOverlay_, and a timer removes closed views once the
// animation has had its time.
enum Section { kHeader = 0, kStills = 1, kPlot = 2, kBehind = 3, kComments = 4 };
// Serves as the section header's height, the height of the view built for it and the offset in
// commentListStartFrame, so the three stay in step.
constexpr double kCommentHeaderHeight = 33;
const Rect kNaviVewFrame(0, 0, 320, 45);
const Rect kCommentHeaderButton(0, 0, 300, 34);
// Marks the background picture inside a plot or behind row, so that addSpotToTableView can find
// and replace it when the row is reused.
constexpr int kSectionBackgroundTag = 901;

std::shared_ptr<Label> greyLabel(Rect frame, Font font) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(DetailLook::textGrey());
    label->setBackgroundColor(Color::clearColor());
    return label;
}

}  // namespace

// The members reach the lambda by reference, so it is the fields of parts_ themselves that get
// bound to the outlet names.
MediaDetailViewController::MediaDetailViewController() : CommonViewController(kNibName) {
    parts_.eachOutlet([this](const char* name, auto& member) { bindOutlet(name, member); });
}

MediaDetailViewController::~MediaDetailViewController() { cancelServiceRequest(); }

// The page is pushed before any data is looked up. The caller gets it back at once, already filled
// when the cache had the record, otherwise still waiting for the service's reply.
std::shared_ptr<MediaDetailViewController> MediaDetailViewController::pushMediaDetail(
    NavigationController& navigation, const std::optional<std::string>& leftTitle,
    const std::optional<std::string>& name, const std::string& mediaId) {
    auto detail = std::make_shared<MediaDetailViewController>();
    detail->setLeftTitle(leftTitle);
    if (name) detail->setTitle(*name);
    navigation.pushViewControllerAnimated(detail, true);
    auto cache = ChannelDataCache::defaultChannelDataCache();
    // A fresh copy that cannot be read any more (it expired in between, or
    // does not decode) is asked again instead of leaving an empty page.
    std::shared_ptr<KelvaroMediaCommon> cached;
    if (cache->isMediaDataCacheEffective(mediaId)) cached = cache->readMediaData(mediaId);
    if (cached) {
        // This path skips providerDidGetMediaDetail, so a record that came from the cache is not
        // written to it again.
        detail->updateDataAndUI(cached);
    } else {
        detail->loadMediaDetailByMediaId(mediaId);
    }
    return detail;
}

void MediaDetailViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    // The layout file's root, the table, is the page's view.
    commentTableView_ = std::dynamic_pointer_cast<TableView>(view());
    // Runs before the null check because the pieces belong to parts_ and are taken even when the
    // view turns out not to be a table.
    takeLayoutPieces();
    if (!commentTableView_) return;
    commentTableView_->setDataSource(sharedAs<MediaDetailViewController>());
    commentTableView_->setDelegate(sharedAs<MediaDetailViewController>());
}

void MediaDetailViewController::takeLayoutPieces() {
    // The button handler is handed to parts_, which the page owns. A strong pointer in it could
    // keep the page alive through its own member.
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    parts_.takeLayoutPieces(std::make_shared<TableViewCell>(TableViewCellStyle::Default, "detailheader"),
                            std::weak_ptr<const void>(weak), [weak](const std::shared_ptr<Control>&) {
                                if (auto self = weak.lock()) self->openDownloadManger();
                            });
}

// The record, the comments and the stills lists are left alone here, so the data outlives the
// view.
void MediaDetailViewController::viewDidUnload() {
    parts_.dropHeaderOutlets();
    CommonViewController::viewDidUnload();
}
void MediaDetailViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // Coming back from the stills wall restores the saved offset and skips
    // updateDownloadCountCell, which would reload the table and may shift its subviews. The flag
    // is cleared, so the next appearance runs the banner check again.
    if (isLookedStills_) {
        if (commentTableView_) commentTableView_->setContentOffset(commentTableViewOffset_);
        isLookedStills_ = false;
    } else {
        updateDownloadCountCell();
    }
}

// --- requests

void MediaDetailViewController::loadMediaDetailByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->getMediaDetailViaMediaIDWithDelegate(
        mediaId, sharedAs<MediaDetailViewController>());
}

// Asks for page 1 with a page size of two, which is all the preview section shows. The full list
// is loaded separately by CommentListViewController.
void MediaDetailViewController::loadCommentsByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->loadCommentListPageSizeIndexOfPageWithDelegate(
        mediaId, kCommentPreviewSize, 1, sharedAs<MediaDetailViewController>());
}

// The page number comes from requestedStillsPage_ and not from an argument, so callers must raise
// the counter first.
void MediaDetailViewController::loadMediaPicturesByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->getMovieStillByMediaIdAndPageWithDelegate(
        mediaId, std::to_string(requestedStillsPage_), sharedAs<MediaDetailViewController>());
}

void MediaDetailViewController::loadMoreMediaPictures() {
    // Without a record id the counter must not move, or a page would be skipped once requests can
    // be made again.
    if (!mediaDetail_ || !mediaDetail_->mid()) return;
    ++requestedStillsPage_;
    loadMediaPicturesByMediaId(*mediaDetail_->mid());
}

// --- the record

void MediaDetailViewController::providerWillGetMediaDetail(ProviderBase&) { parts_.showCover(*view()); }

void MediaDetailViewController::providerDidGetMediaDetail(const std::shared_ptr<KelvaroMediaCommon>& media) {
    // A null record ends the waiting state with the default poster and leaves the current record,
    // sections and cache as they were.
    if (!media) {
        parts_.hideCoverProgress();
        parts_.showDefaultPoster();
        return;
    }
    updateDataAndUI(media);
    // Only a record with an id can be cached, since the id is the key. The same condition decides
    // in updateDataAndUI whether the record is shown at all.
    if (media->mid()) {
        ChannelDataCache::defaultChannelDataCache()->setMediaDataCacheEffectiveWithMediaId(media, *media->mid());
    }
}

void MediaDetailViewController::providerFailGetMediaDetail(const Error& error) {
    parts_.hideCoverProgress();
    parts_.showDefaultPoster();
    // The error's domain string is what the user reads in the alert.
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

// A null record or one without an id changes neither the sections nor mediaDetail_; only the text
// array is rebuilt, from the record already held.
void MediaDetailViewController::updateDataAndUI(const std::shared_ptr<KelvaroMediaCommon>& media) {
    view();  // the outlets come with the view
    if (media && media->mid()) {
        const std::string mid = *media->mid();
        // Has to be set before the reload: the table asks numberOfSectionsInTableView again and
        // goes from 0 sections to 5.
        sectionNum_ = kSectionCount;
        reloadUnlessOverlay();
        loadCommentsByMediaId(mid);
        // The counter starts at 0, so the first record asks for page 1.
        ++requestedStillsPage_;
        loadMediaPicturesByMediaId(mid);
        if (parts_.coverImage && parts_.coverImage->superview()) parts_.hideCoverProgress();
        mediaDetail_ = media;
        parts_.showRecordTexts(*media, *this);
        // Both poster callbacks hold the page weakly, so a poster that arrives after the page is
        // gone has no effect.
        std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
        parts_.loadPoster(
            *media, *view(), std::weak_ptr<const void>(weak),
            [weak] {
                if (auto self = weak.lock()) self->showRightNavgationButtons();
            },
            [weak] {
                if (auto self = weak.lock()) self->dynamicSetBottom();
            });
    }
    rebuildTempDataArray();
}

// Slot 0 is the plot and slot 1 the behind text. tableViewCellForRowAtIndexPath passes these same
// indices to the spot rows, so the order must not change on one side alone.
void MediaDetailViewController::rebuildTempDataArray() {
    // Without a record both texts are empty, so the rows still find two.
    tempDataArray_ = {mediaDetail_ ? mediaDetail_->plots().value_or("") : std::string(),
                      mediaDetail_ ? mediaDetail_->behind().value_or("") : std::string()};
}

void MediaDetailViewController::dynamicSetBottom() {
    if (parts_.posterHUD) parts_.posterHUD->hide(true);
    // The reload makes the table ask for row heights again, and the header row's height is taken
    // from the poster view's frame.
    reloadUnlessOverlay();
    refreshViewForDownload(false);
}

// While an overlay is open its opening has hidden the table's other subviews, and a reload could
// bring in visible rows beside it. A skipped reload is not queued: the data stays in the fields,
// and delaySelector catches up after closing if stills have arrived.
void MediaDetailViewController::reloadUnlessOverlay() {
    if (isChange_ && commentTableView_) commentTableView_->reloadData();
}

// --- watch and download

void MediaDetailViewController::setDownloadManager(std::weak_ptr<DownloadManagerPort> manager) {
    MediaDetailParts::setDownloadManager(std::move(manager));
}

// Handed out as a weak pointer, so a player or picker that stores it does not keep the page alive.
std::weak_ptr<BackToChannelViewDelegate> MediaDetailViewController::backDelegate() {
    return std::static_pointer_cast<BackToChannelViewDelegate>(sharedAs<MediaDetailViewController>());
}

// Needs mediaDetail_ to be set and does not check it; playSeries and downloadVideo return early
// without a record. They pass "1" for watching and "2" for downloading. Absent ids and types are
// reported as empty strings.
void MediaDetailViewController::reportMediaBeacon(const KelvaroMediaMovie& movie, const char* type) const {
    KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
        mediaDetail_->mid().value_or(""), movie.hashid().value_or(""), mediaDetail_->mtype().value_or(""),
        FilterCondition::shareInstance()->filterCondition(), type);
}

void MediaDetailViewController::playSeries(const std::shared_ptr<Control>&) {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    // Both tests must pass: the record has to count as a movie and also be a KelvaroMediaMovie
    // object. Anything else goes to the episode picker.
    if (MediaDetailParts::isMovie(mediaDetail_) && movie) {
        reportMediaBeacon(*movie, "1");
        MediaDetailParts::playMovie(*this, movie, backDelegate());
        return;
    }
    pushSeriesPicker(false);
}

void MediaDetailViewController::pushSeriesPicker(bool download) {
    MediaDetailParts::pushSeriesPicker(*this, mediaDetail_, backDelegate(), download);
}

void MediaDetailViewController::downloadVideo(const std::shared_ptr<Control>&) {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    if (MediaDetailParts::isMovie(mediaDetail_) && movie) {
        reportMediaBeacon(*movie, "2");
        // Only starts the request. The work goes on in providerDidGetDownloadItem once the item
        // arrives, with the page as the receiver.
        MediaDetailParts::requestDownloadItem(*movie, std::static_pointer_cast<DownloadProviderProtocol>(
                                                          sharedAs<MediaDetailViewController>()));
        return;
    }
    pushSeriesPicker(true);
}

void MediaDetailViewController::providerWillGetDownloadItem(ProviderBase&) {}

// Turns the item into a MediaInfo, adds it as a task, refreshes the buttons and the banner, and
// only then looks at the network. The task is therefore already in place when the user is asked
// whether to go on.
void MediaDetailViewController::providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) {
    auto self = std::static_pointer_cast<AlertViewDelegate>(sharedAs<MediaDetailViewController>());
    auto info = MediaDetailParts::mediaInfoFor(mediaDetail_, item);
    if (!info) {
        std::make_shared<platform::AlertView>("", kAddFailedMessage, self, "确定")->show();
        return;
    }
    // Kept in a member because the answer to the alert comes later, and
    // alertViewClickedButtonAtIndex needs the hash id to find the task.
    mInfo_ = info;
    // A task that was not added gets no banner and no network question, just the reload.
    if (!MediaDetailParts::addDownloadTask(info)) {
        reloadUnlessOverlay();
        return;
    }
    showRightNavgationButtons();
    refreshViewForDownload(true);
    // Status 1 leads to the 3G messages. With the allow setting on, the user gets a notice with a
    // single button; with it off, a choice between continuing and pausing. Any other status goes
    // straight to the reload.
    if (KelvaroUtility::getNetWorkStatus() == 1) {
        if (KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey)) {
            std::make_shared<platform::AlertView>("", kWifiOnlyMessage, self, "确定")->show();
            reloadUnlessOverlay();
        } else {
            std::make_shared<platform::AlertView>("", kCellularCostMessage, self, "继续下载",
                                                  std::vector<std::string>{"暂停下载"})
                ->show();
        }
        return;
    }
    reloadUnlessOverlay();
}

void MediaDetailViewController::providerFailGetDownloadItem(const Error&) {
    showRightNavgationButtons();
    std::make_shared<platform::AlertView>("", kAddFailedMessage,
                                          std::static_pointer_cast<AlertViewDelegate>(sharedAs<MediaDetailViewController>()), "确定")
        ->show();
}

// Buttons are told apart by their title, not their index, so the two strings must stay identical
// to those given in providerDidGetDownloadItem. The alerts that have only "确定" use this delegate
// too and match neither branch, so closing them does nothing.
void MediaDetailViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
    auto manager = MediaDetailParts::downloadManager();
    const std::string title = alert.buttonTitleAtIndex(index).value_or("");
    if (!manager) return;
    if (title == "继续下载" && mInfo_)
        manager->startDownloadingCmd(manager->getMediaObjFromWrapList(mInfo_->hashid().value_or("")));
    else if (title == "暂停下载")
        manager->applicationDidEnterBackgroundBlockDownload();
}

void MediaDetailViewController::showRightNavgationButtons() { MediaDetailParts::showRightNavgationButtonsOf(*this, mediaDetail_); }

void MediaDetailViewController::refreshViewForDownload(bool justAdded) {
    parts_.refreshViewForDownload(justAdded, mediaDetail_, commentTableView_, *view());
}

void MediaDetailViewController::downloadCheckCancelControls() { parts_.downloadCheckCancelControls(commentTableView_); }

void MediaDetailViewController::handleControlsTimer() { parts_.handleControlsTimer(commentTableView_); }

void MediaDetailViewController::setSubViewsFrame(bool down) { parts_.setSubViewsFrame(down, *view(), commentTableView_); }

void MediaDetailViewController::updateDownloadCountCell() {
    // When parts_ reports true, the navigation buttons are refreshed and the subviews moved back
    // up. The reload below runs in both cases.
    if (parts_.updateDownloadCountCell(mediaDetail_, commentTableView_)) {
        showRightNavgationButtons();
        setSubViewsFrame(false);
    }
    reloadUnlessOverlay();
}

void MediaDetailViewController::openDownloadManger() { MediaDetailParts::openDownloadManger(*this); }

void MediaDetailViewController::backToChannelView() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- preview and stills

void MediaDetailViewController::providerWillGetCommentList(ProviderBase&) {}

// The list is cut to the preview size while the service's own total is kept for the header. A
// reply with 5 comments and a total of 40 gives two rows and the number 40. A null reply leaves
// the earlier preview in place.
void MediaDetailViewController::providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) {
    if (!comments) return;
    dataSource_ = comments->content();
    if (dataSource_.size() > static_cast<size_t>(kCommentPreviewSize)) dataSource_.resize(kCommentPreviewSize);
    commentsTotalNum_ = comments->num();
    reloadUnlessOverlay();
}

void MediaDetailViewController::providerFailGetCommentList(const Error&) { previewOrStillsFailed(); }

void MediaDetailViewController::providerWillGetMovieStills(ProviderBase&) {}

// Handles one page and decides whether to ask for the next. With a total of 230 and pages of 100,
// the lists grow to 100, 200 and 230; the first two sizes are below the total and ask again, the
// third ends the chain. A reply that is not an object ends it as well.
void MediaDetailViewController::providerDidGetMovieStills(const std::optional<Value>& stills) {
    if (!stills || !stills->is_object()) return;
    const size_t before = stillsSmallPictures_.size();
    // When no total can be read, the last known one stays; it is -1 until a page has delivered
    // one.
    if (auto total = MediaDetailParts::readStillsPage(stills, stillsSmallPictures_, stillsBigPictures_)) {
        stillsTotalNum_ = *total;
        // Remembers that stills came in, so delaySelector can do one reload after an overlay
        // closes, in case the reload below was held back.
        if (stillsTotalNum_ > 0) isStillsBack_ = true;
    }
    reloadUnlessOverlay();
    // The next page while pictures are missing; a page that brought none ends
    // the chain, so a short service cannot make it ask forever.
    const bool grew = stillsSmallPictures_.size() > before;
    // The size is cast to a signed type because the total may still be -1. Compared as unsigned,
    // -1 would become the largest value and the test would always ask for more.
    if (grew && static_cast<long long>(stillsSmallPictures_.size()) < stillsTotalNum_) loadMoreMediaPictures();
}

void MediaDetailViewController::providerFailGetMovieStills(const Error&) { previewOrStillsFailed(); }

void MediaDetailViewController::previewOrStillsFailed() {
    // Comment and stills requests share this counter, so when both fail the user sees one prompt.
    // It is not reset, which limits the page to a single prompt in its lifetime.
    if (theNetworkPromptedTimes_++ == 0) KelvaroUtility::modelessAlertSuperView(kNetworkPrompt, view());
}

// --- the table

bool MediaDetailViewController::isBelowSystem5() const {
    // Only row and section header heights depend on this; they come out a few points smaller below
    // system 5.
    return VersionCompare::less(DeviceInfo::current().systemVersion(), "5.0");
}

// Stays 0 until a record with an id has arrived, so the table asks for no rows before there is
// something to fill them with.
std::optional<int> MediaDetailViewController::numberOfSectionsInTableView(TableView&) { return sectionNum_; }

int MediaDetailViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
    // The four other sections have one row even when their text is empty; the comment section has
    // none to two, following dataSource_.
    return section == kComments ? static_cast<int>(dataSource_.size()) : 1;
}

// Measures the text in a view that is never put on screen, 259 wide in an 11-point font. A
// measured height under 32 gives the minimum row of 50; a height of 60 gives 60 + 16 = 76.
double MediaDetailViewController::commentRowHeight(const KelvaroComment& comment) const {
    TextView measure(Rect(0, 0, 259, 20));
    measure.setFont(Font::systemFontOfSize(11));
    measure.setText(comment.content().value_or(""));
    const double height = measure.contentHeight();
    return height < 32 ? 50 : height + 16;
}

std::optional<double> MediaDetailViewController::tableViewHeightForRowAtIndexPath(TableView&,
                                                                                  const IndexPath& indexPath) {
    const bool old = isBelowSystem5();
    switch (indexPath.section) {
        case kHeader: {
            // The row ends at the poster's lower edge. A poster at y 10 with a height of 150 gives
            // 160, or 155 below system 5.
            const double bottom = parts_.mediaImage ? parts_.mediaImage->frame().y() + parts_.mediaImage->frame().height() : 0;
            return old ? bottom - 5 : bottom;
        }
        case kStills: return old ? 99.5 : 105.5;
        case kPlot: return old ? 106.0 : 114.0;
        case kBehind: return 78.5;
        case kComments:
            if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size()) && dataSource_[indexPath.row]) {
                return commentRowHeight(*dataSource_[indexPath.row]);
            }
            // A missing comment gets the same height as a short one.
            return 50.0;
        default: return 0.0;
    }
}

// Only the comment section has a header view; the other values are plain gaps between sections.
std::optional<double> MediaDetailViewController::tableViewHeightForHeaderInSection(TableView&, int section) {
    switch (section) {
        case kHeader: return isBelowSystem5() ? 0.0 : 13.0;
        case kStills: return 4.0;
        case kPlot: return 3.0;
        case kBehind: return 1.0;
        case kComments: return kCommentHeaderHeight;
        default: return 5.0;
    }
}

std::optional<double> MediaDetailViewController::tableViewHeightForFooterInSection(TableView&, int section) {
    switch (section) {
        case kHeader: return 3.0;
        case kStills: return 3.5;
        case kPlot: return 1.0;
        case kBehind: return 3.5;
        case kComments: return 10.0;
        default: return 5.0;
    }
}

std::shared_ptr<View> MediaDetailViewController::tableViewViewForHeaderInSection(TableView&, int section) {
    if (section != kComments) return nullptr;
    auto header = commentcellheader::initWithFrame(Rect(0, 0, 320, kCommentHeaderHeight));
    // The header is built anew each time the table asks, so a reload is enough to update the
    // count. It is -1 until the first comment reply.
    header->setNum(commentsTotalNum_);
    auto button = std::make_shared<Button>(kCommentHeaderButton);
    // A see-through button laid over the header makes the whole bar open the comment list.
    button->setBackgroundColor(Color::clearColor());
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    button->addTargetActionForControlEvents(
        std::weak_ptr<const void>(weak.lock()),
        [weak](const std::shared_ptr<Control>&) {
            if (auto self = weak.lock()) self->showcomment();
        },
        ControlEventTouchUpInside);
    header->addSubview(button);
    return header;
}

std::shared_ptr<View> MediaDetailViewController::tableViewViewForFooterInSection(TableView&, int section) {
    if (section == kComments) return commentcellheader::createFooter(dataSource_.empty() ? 0 : -2);
    // The clear view lets the page's background show through the gap.
    auto empty = std::make_shared<View>();
    empty->setBackgroundColor(Color::clearColor());
    return empty;
}

std::shared_ptr<TableViewCell> MediaDetailViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& indexPath) {
    // Made on every call, but the stills row uses it only when it is first built, because its
    // strip lives inside the picture it got then. The plot and behind rows swap theirs each time.
    auto background = std::make_shared<ImageView>(DetailLook::sectionBackground());
    switch (indexPath.section) {
        case kHeader: return addDetailheaderToTableView(table);
        case kStills: return addStillsEntranceToTableView(table, background);
        // The last argument is the slot in tempDataArray_: 0 here, 1 for the behind row. The first
        // number is the height of the background picture.
        case kPlot: return addSpotToTableView(table, background, "detail", "剧情", 108, 226, 0);
        case kBehind: return addSpotToTableView(table, background, "behind", "花絮", 73, 155, 1);
        case kComments: return addCommentToTableView(table, indexPath);
        default: return std::make_shared<TableViewCell>();
    }
}

std::shared_ptr<TableViewCell> MediaDetailViewController::addDetailheaderToTableView(TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("detailheader");
    // The fallback is the cell taken from the layout file, under the same identifier that
    // takeLayoutPieces uses. The empty cell only serves when that outlet is missing.
    if (!cell) cell = parts_.detailheaderCell ? parts_.detailheaderCell : std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto clear = std::make_shared<View>();
    clear->setBackgroundColor(Color::clearColor());
    cell->setBackgroundView(clear);
    return cell;
}

std::shared_ptr<TableViewCell> MediaDetailViewController::addStillsEntranceToTableView(
    TableView& table, const std::shared_ptr<ImageView>& background) {
    auto cell = table.dequeueReusableCellWithIdentifier("stills");
    // Everything inside is built once per cell. The label and the strip are kept as members so
    // that the lines after the block can refresh them when the cell is reused.
    if (!cell) {
        cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "stills");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto clear = std::make_shared<View>();
        clear->setBackgroundColor(Color::clearColor());
        cell->setBackgroundView(clear);
        auto title = greyLabel(Rect(10, 10, 35, 15), Font::boldSystemFontOfSize(15));
        title->setText("剧照");
        background->addSubview(title);
        stillsNumberLabel_ = greyLabel(Rect(42, 10, 200, 15), Font::systemFontOfSize(12));
        background->addSubview(stillsNumberLabel_);
        sliderImageView_ = UISliderImageView::initWithFrameAndItemImageSize(Rect(10, 34, 280, 59.5), Size{106, 59.5});
        sliderImageView_->setDelegate(sharedAs<MediaDetailViewController>());
        sliderImageView_->setDataSource(sharedAs<MediaDetailViewController>());
        background->addSubview(sliderImageView_);
        // The strip and its tap sit in the background picture.
        background->setUserInteractionEnabled(true);
        background->setFrame(Rect(0, 0, 300, 104));
        cell->contentView()->addSubview(background);
        isShowedStills_ = true;
    }
    if (stillsNumberLabel_) {
        // A total of 12 shows "(12张)"; an unknown (-1) or zero total leaves the label empty.
        stillsNumberLabel_->setText(stillsTotalNum_ > 0 ? "(" + std::to_string(stillsTotalNum_) + "张)" : std::string());
    }
    // Runs for reused cells too, so pictures from later pages reach the strip.
    if (sliderImageView_) sliderImageView_->updateStillsImages();
    return cell;
}

std::shared_ptr<TableViewCell> MediaDetailViewController::addSpotToTableView(
    TableView& table, const std::shared_ptr<ImageView>& background, const char* identifier, const char* title,
    double bgHeight, double spotHeight, size_t index) {
    background->setFrame(Rect(0, 0, 300, bgHeight));
    auto cell = std::dynamic_pointer_cast<PlotAndFeatureCell>(table.dequeueReusableCellWithIdentifier(identifier));
    if (!cell) {
        cell = std::make_shared<PlotAndFeatureCell>(TableViewCellStyle::Default, identifier);
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    }
    // A reused row drops the background it was given before.
    for (const auto& child : std::vector<std::shared_ptr<View>>(cell->contentView()->subviews())) {
        // The loop walks a copy of the child list, since removing a view changes the original.
        if (child->tag() == kSectionBackgroundTag) child->removeFromSuperview();
    }
    background->setTag(kSectionBackgroundTag);
    // Index 0 puts the picture behind the row's other views; adding it last would cover them.
    cell->contentView()->insertSubviewAtIndex(background, 0);
    // Must come before the load call, which is given only an index into this array.
    cell->setTempDataArray(tempDataArray_);
    cell->loadViewWithSpotHeightWithArrayIndex(title, static_cast<int>(spotHeight), index);
    return cell;
}

std::shared_ptr<TableViewCell> MediaDetailViewController::addCommentToTableView(TableView& table,
                                                                               const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<CommentCell>(table.dequeueReusableCellWithIdentifier("CommentListCell"));
    if (!cell) cell = std::make_shared<CommentCell>(TableViewCellStyle::Default, "CommentListCell");
    if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size()) && dataSource_[indexPath.row]) {
        cell->loadview(*dataSource_[indexPath.row]);
    }
    return cell;
}

// A tap counts only where there is something to open: at least one still, or a text that is not
// empty. For comments the same check sits in toggleOverlay.
void MediaDetailViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    switch (indexPath.section) {
        case kStills:
            if (stillsTotalNum_ >= 1) handleTapInSliderImageView();
            break;
        case kPlot:
            if (mediaDetail_ && !mediaDetail_->plots().value_or("").empty()) tapDetailCell();
            break;
        case kBehind:
            if (mediaDetail_ && !mediaDetail_->behind().value_or("").empty()) tapFeatureCell();
            break;
        case kComments: showcomment(); break;
        default: break;
    }
}

// --- the stills wall

void MediaDetailViewController::handleTapInSliderImageView() {
    // Saved before the push; viewWillAppear sets this offset again and clears the flag when the
    // page comes back.
    if (commentTableView_) commentTableViewOffset_ = commentTableView_->contentOffset();
    isLookedStills_ = true;
    MediaDetailParts::pushStillsWall(*this, mediaDetail_, sharedAs<MediaDetailViewController>());
}

// --- overlays

void MediaDetailViewController::showcomment() { toggleOverlay(Overlay::Comments); }
void MediaDetailViewController::tapDetailCell() { toggleOverlay(Overlay::Plot); }
void MediaDetailViewController::tapFeatureCell() { toggleOverlay(Overlay::Feature); }

// Covers the preview as it stands in the table, header included, so the list seems to grow out of
// it. A first row at y 600 of height 50 and a second of height 66 give y 567 and height 50 + 33 +
// 2 + 66 = 151. Without comments the frame is empty.
Rect MediaDetailViewController::commentListStartFrame() const {
    if (!commentTableView_ || dataSource_.empty()) return Rect();
    const Rect first = commentTableView_->rectForRowAtIndexPath({kComments, 0});
    double height = first.height() + kCommentHeaderHeight + 2;
    if (dataSource_.size() > 1) height += commentTableView_->rectForRowAtIndexPath({kComments, 1}).height();
    return Rect(0, first.y() - kCommentHeaderHeight, 320, height);
}

// Counts sections from the end: with five sections, 3 means the plot (section 2) and 2 the behind
// text (section 3). Adding a section after them would shift both.
Rect MediaDetailViewController::textOverlayAnchor(int sectionsFromEnd, double height) const {
    const int section = (commentTableView_ ? commentTableView_->numberOfSections() : 0) - sectionsFromEnd;
    const double top = commentTableView_ ? commentTableView_->rectForRowAtIndexPath({section, 0}).y() : 0;
    return Rect(9, top, 302, height);
}

std::shared_ptr<TextView> MediaDetailViewController::makeTextOverlay(const std::optional<std::string>& text,
                                                                     const char* title, Rect frame) {
    auto overlay = std::make_shared<TextView>(frame);
    const std::string shown = text.value_or("");
    // The leading line break keeps the first line free for the title label placed over it. A
    // missing or empty text is replaced by kNoText.
    overlay->setText("\n" + (shown.empty() ? std::string(kNoText) : shown));
    overlay->setFont(Font::systemFontOfSize(13));
    overlay->setTextColor(DetailLook::textGrey());
    overlay->setEditable(false);
    overlay->setCornerRadius(3);
    overlay->setClipsToBounds(true);
    overlay->setUserInteractionEnabled(true);
    auto label = greyLabel(Rect(8, 3, 299, 15), Font::boldSystemFontOfSize(15));
    label->setText(title);
    overlay->addSubview(label);
    return overlay;
}

// One entry for opening and closing. With nothing open it opens the requested overlay; with one
// open it closes that one, whichever was asked for.
void MediaDetailViewController::toggleOverlay(Overlay which) {
    if (!commentTableView_) return;
    if (which == Overlay::Comments && dataSource_.empty()) return;
    if (!isChange_ && openOverlay_) {
        // Any toggle closes what is open.
        Animation::beginAnimationsContext();
        Animation::setAnimationDuration(kOverlayDuration);
        Animation::setAnimationCurve(ViewAnimationCurve::EaseOut);
        closeOverlay();
        Animation::commitAnimations();
        return;
    }
    // openOverlay and closeOverlay change the flag and the pointer together, so this stops only a
    // state where the flag says open but no overlay is held.
    if (!isChange_) return;
    const Rect bounds = commentTableView_->bounds();
    std::shared_ptr<View> overlay;
    Rect opened;
    if (which == Overlay::Comments) {
        // The list controller is made on first use and kept. Its first page of 10 is requested
        // only then, so opening the list again shows what it already holds.
        if (!commentListViewController_) {
            commentListViewController_ = std::make_shared<CommentListViewController>();
            if (mediaDetail_ && mediaDetail_->mid()) {
                commentListViewController_->loadCommentsByMediaIdPageSizeIndexOfPage(*mediaDetail_->mid(), 10, 1);
            }
        }
        overlay = commentListViewController_->view();
        overlay->setFrame(commentListStartFrame());
        // The bounds start at the table's scroll position, so the overlay lands 10 points inside
        // the visible area. Bounds at y 400 with a height of 416 give y 410 and height 396.
        opened = Rect(0, bounds.y() + 10, 320, bounds.height() - 20);
    } else {
        const bool plot = which == Overlay::Plot;
        // closeOverlay shrinks the text back to these same heights, 114 and 75, and to the same
        // section offsets, 3 and 2. Change them in both places.
        const double height = plot ? 114 : 75;
        const Rect start = textOverlayAnchor(plot ? 3 : 2, height);
        // Unlike the comment list, a text overlay is made new at each opening and so shows the
        // record held at that moment.
        auto text = makeTextOverlay(mediaDetail_ ? (plot ? mediaDetail_->plots() : mediaDetail_->behind())
                                                 : std::nullopt,
                                    plot ? "剧情" : "花絮", start);
        (plot ? spotTextView_ : featureTextView_) = text;
        overlay = text;
        opened = Rect(9, bounds.y() + 10, 302, bounds.height() - 20);
    }
    // The start frame was set before this block and the final one is set inside it, which is what
    // makes the overlay grow from its section to full size.
    Animation::beginAnimationsContext();
    Animation::setAnimationDuration(kOverlayDuration);
    Animation::setAnimationCurve(ViewAnimationCurve::EaseOut);
    openOverlay(overlay);
    overlay->setFrame(opened);
    Animation::commitAnimations();
}

// Expects commentTableView_ to be set, which toggleOverlay has checked, and the overlay to have
// its start frame already.
void MediaDetailViewController::openOverlay(const std::shared_ptr<View>& overlay) {
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    // Makes a separate recognizer per call, one for the strip over the navigation bar and one for
    // the overlay.
    auto closer = [weak]() {
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        tap->setNumberOfTouchesRequired(1);
        if (auto self = weak.lock()) {
            tap->addTargetAction(std::weak_ptr<const void>(self), [weak](GestureRecognizer&) {
                // The kind does not matter while an overlay is open. Plot is used because Comments
                // would be turned away by the empty-preview check before reaching the close.
                if (auto s = weak.lock()) s->toggleOverlay(Overlay::Plot);
            });
        }
        return tap;
    };
    naviVew_ = std::make_shared<View>(kNaviVewFrame);
    naviVew_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.5));
    naviVew_->addGestureRecognizer(closer());
    // Lying on top of the bar, the strip takes the taps there, so they close the overlay instead
    // of reaching the bar's buttons.
    if (auto navigation = navigationController()) navigation->navigationBar()->addSubview(naviVew_);
    // The open frame was worked out for the current scroll position, so the table must hold still
    // until closing.
    commentTableView_->setScrollEnabled(false);
    isChange_ = false;
    hiddenByOverlay_.clear();
    for (const auto& child : commentTableView_->subviews()) {
        // The comment list's view may still be a child here if it is reopened before the clean-up
        // ran, so it must not be hidden with the rest.
        if (child == overlay || child->isHidden()) continue;
        child->setHidden(true);
        hiddenByOverlay_.push_back(child);
    }
    commentTableView_->addSubview(overlay);
    overlay->setHidden(false);
    overlay->addGestureRecognizer(closer());
    commentTableView_->setBackgroundColor(Color::grayColor());
    openOverlay_ = overlay;
    std::weak_ptr<MediaDetailViewController> self = weak;
    // After an opening this run only drops fired timers; removeClosedOverlays stops there because
    // isChange_ is false.
    cleanUps_.push_back(RunLoop::main().after(kOverlayDuration, [self] {
        if (auto s = self.lock()) s->delaySelector();
    }));
}

// Runs inside toggleOverlay's animation block, so the frames set here are animated back to the
// sections. The overlay therefore stays in the table, and the timer removes it after
// kOverlayDuration.
void MediaDetailViewController::closeOverlay() {
    commentTableView_->setScrollEnabled(true);
    for (const auto& weak : hiddenByOverlay_) {
        if (auto child = weak.lock()) child->setHidden(false);
    }
    hiddenByOverlay_.clear();
    commentTableView_->setBackgroundColor(Color::colorWithPatternImage(Image::named("background.png")));
    isChange_ = true;
    // The second test is needed because two null pointers compare equal. These comparisons must
    // also come before openOverlay_ is reset.
    if (openOverlay_ == spotTextView_ && spotTextView_) {
        spotTextView_->setFrame(textOverlayAnchor(3, 114));
    } else if (openOverlay_ == featureTextView_ && featureTextView_) {
        featureTextView_->setFrame(textOverlayAnchor(2, 75));
    } else if (openOverlay_) {
        openOverlay_->setFrame(commentListStartFrame());
        openOverlay_->setHidden(false);
    }
    openOverlay_.reset();
    // The strip goes at once, so the navigation bar can be used while the overlay is still
    // shrinking.
    if (naviVew_) naviVew_->removeFromSuperview();
    std::weak_ptr<MediaDetailViewController> self = sharedAs<MediaDetailViewController>();
    cleanUps_.push_back(RunLoop::main().after(kOverlayDuration, [self] {
        if (auto s = self.lock()) s->delaySelector();
    }));
}

void MediaDetailViewController::delaySelector() {
    // If an overlay is open again, isStillsBack_ keeps its value and the reload waits for the next
    // close.
    if (!removeClosedOverlays()) return;
    if (isStillsBack_) {
        reloadUnlessOverlay();
        isStillsBack_ = false;
    }
}

void MediaDetailViewController::delaySelector(const std::shared_ptr<void>&) { removeClosedOverlays(); }

bool MediaDetailViewController::removeClosedOverlays() {
    // Timers that fired are dropped; pending ones stay.
    std::erase_if(cleanUps_, [](const Timer& t) { return !t.isActive(); });
    // Example: closed at 0 s and reopened at 0.1 s, the first close's timer fires at 0.3 s.
    // Without this test it would remove the overlay that has just opened.
    if (!isChange_) return false;  // an overlay opened again meanwhile
    if (spotTextView_) spotTextView_->removeFromSuperview();
    if (featureTextView_) featureTextView_->removeFromSuperview();
    // Asking for view() on a controller without a loaded view could load it only to remove it
    // again.
    if (commentListViewController_ && commentListViewController_->isViewLoaded()) {
        commentListViewController_->view()->removeFromSuperview();
    }
    if (naviVew_) naviVew_->removeFromSuperview();
    return true;
}
