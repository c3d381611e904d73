// The section-built detail page: its section list, its requests and what it
// hands each section, the watch and download buttons, the banner and the
// return from the stills wall.
#include "detail/MediaDetailNewViewController.h"

#include "Service/KelvaroComments.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroService.h"
#include "core/ChannelDataCache.h"
#include "core/KelvaroUtility.h"
#include "detail/PlotAndFeatureCell.h"
#include "detail/PosterCell.h"
#include "detail/StillCell.h"
#include "detail/UICommonSection.h"
#include "detail/UISliderImageView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

// Runs the page as a chain of requests feeding a list of section objects. Loading the view builds
// the sections; a record then arrives, fills the header and text sections, and its id starts the
// comment and stills requests. Their answers come back separately, are stored in the page's
// members and end in a table reload. The table's questions are passed by index to the matching
// section, which reads what it needs back from the page as its delegate. Callbacks that touch
// sections_ call view() first, since the list is empty until the view has loaded.
MediaDetailNewViewController::MediaDetailNewViewController() : CommonViewController(kNibName) {
    // The lambda is generic because the outlets in parts_ have different types; each is passed by
    // reference so that binding reaches the member itself and not a copy.
    parts_.eachOutlet([this](const char* name, auto& member) { bindOutlet(name, member); });
    parts_.bannerTimerRestoresOffset = false;
}

MediaDetailNewViewController::~MediaDetailNewViewController() { cancelServiceRequest(); }

void MediaDetailNewViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    // The layout's root view is expected to be the table itself. Any other root gives null, which
    // is why later uses test detailTableView_.
    detailTableView_ = std::dynamic_pointer_cast<TableView>(view());
    // Done before the null check: handDetailToSections() and the comment and stills callbacks
    // index sections_ directly, without a bounds check, and need the list even when there is no
    // table.
    buildSections();
    if (!detailTableView_) return;
    detailTableView_->setDataSource(sharedAs<MediaDetailNewViewController>());
    detailTableView_->setDelegate(sharedAs<MediaDetailNewViewController>());
}

void MediaDetailNewViewController::buildSections() {
    // The page owns the sections, so they get weak references back; a shared one would form a
    // cycle and neither side would be freed.
    std::weak_ptr<MediaDetailNewViewController> weak = sharedAs<MediaDetailNewViewController>();
    std::weak_ptr<UICommonCellDelegate> delegate = sharedAs<MediaDetailNewViewController>();
    // The layout's header lives in the poster section's own row.
    auto poster = std::make_shared<PosterCell>(TableViewCellStyle::Default, "MediaDetailPoster");
    parts_.takeLayoutPieces(poster, std::weak_ptr<const void>(weak), [weak](const std::shared_ptr<Control>&) {
        if (auto self = weak.lock()) self->openDownloadManger();
    });
    auto stills = std::make_shared<StillCell>(TableViewCellStyle::Default, "MediaDetailStills");
    auto plot = std::make_shared<PlotAndFeatureCell>(TableViewCellStyle::Default, "MediaDetailPlot");
    auto feature = std::make_shared<PlotAndFeatureCell>(TableViewCellStyle::Default, "MediaDetailFeature");
    for (const std::shared_ptr<UICommonCell>& cell : std::initializer_list<std::shared_ptr<UICommonCell>>{poster, stills, plot, feature})
        cell->setDelegate(delegate);
    auto comments = std::make_shared<UICommonSection>();
    // This delegate is untyped and holds the address of the MediaDetailNewViewController object.
    // With so many base classes, casting it back to anything but that exact type may give a wrong
    // address.
    comments->setDelegate(std::weak_ptr<void>(sharedAs<MediaDetailNewViewController>()));
    // The order must match enum Section. The text and stills code uses unchecked static casts on
    // sections_[kPlot], sections_[kFeature] and sections_[kStills], so a swap here would treat a
    // cell as the wrong type.
    sections_ = {poster, stills, plot, feature, comments};
}

void MediaDetailNewViewController::viewDidUnload() {
    // sections_ is kept here; the next viewDidLoad() replaces it with newly built sections.
    parts_.dropHeaderOutlets();
    CommonViewController::viewDidUnload();
}

void MediaDetailNewViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    // Set by handleTapInSliderImageView() and cleared here, so the saved scroll position is
    // restored once, on the return from the stills wall. Every other appearance refreshes the
    // download state, including the first, when mediaDetail_ may still be null.
    if (isLookedStills_) {
        if (detailTableView_) detailTableView_->setContentOffset(commentTableViewOffset_);
        isLookedStills_ = false;
    } else {
        updateDownloadCountCell();
    }
}

// Returns a borrowed pointer, valid while sections_ is unchanged. With five sections, -1 and 5
// both give null, which the table methods turn into empty answers. The size is cast to int so that
// a negative index is compared as negative.
UITableViewSectionProtocol* MediaDetailNewViewController::section(int index) const {
    return index >= 0 && index < static_cast<int>(sections_.size()) ? sections_[index].get() : nullptr;
}

void MediaDetailNewViewController::reload() {
    if (detailTableView_) detailTableView_->reloadData();
}

// --- requests

void MediaDetailNewViewController::loadMediaDetailByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->getMediaDetailViaMediaIDWithDelegate(
        mediaId, sharedAs<MediaDetailNewViewController>());
}

void MediaDetailNewViewController::loadCommentsByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->loadCommentListPageSizeIndexOfPageWithDelegate(
        mediaId, kCommentPageSize, 1, sharedAs<MediaDetailNewViewController>());
}

void MediaDetailNewViewController::loadMediaPicturesByMediaId(const std::string& mediaId) {
    // Records the page asked for, not one received, so it stays 1 after a failure. Keep it in step
    // with kStillsPage, the same number as text.
    stillsRequestedNum_ = 1;
    KelvaroService::defaultKelvaroService()->getMovieStillByMediaIdAndPageWithDelegate(
        mediaId, kStillsPage, sharedAs<MediaDetailNewViewController>());
}

// --- the record

void MediaDetailNewViewController::providerWillGetMediaDetail(ProviderBase&) { parts_.showCover(*view()); }

void MediaDetailNewViewController::providerDidGetMediaDetail(const std::shared_ptr<KelvaroMediaCommon>& media) {
    // An empty answer ends like a failure but without a message: the cover goes, touches work
    // again and the default poster appears. The cover and the touches must be undone here because
    // updateDataAndUI() is not reached.
    if (!media) {
        parts_.hideCoverProgress();
        if (parts_.coverImage) parts_.coverImage->removeFromSuperview();
        view()->setUserInteractionEnabled(true);
        parts_.showDefaultPoster();
        return;
    }
    updateDataAndUI(media);
    // The id is the cache key, so a record without one is shown but not cached.
    if (media->mid()) {
        ChannelDataCache::defaultChannelDataCache()->setMediaDataCacheEffectiveWithMediaId(media, *media->mid());
    }
}

void MediaDetailNewViewController::providerFailGetMediaDetail(const Error& error) {
    parts_.hideCoverProgress();
    if (parts_.coverImage) parts_.coverImage->removeFromSuperview();
    view()->setUserInteractionEnabled(true);
    parts_.showDefaultPoster();
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

void MediaDetailNewViewController::updateDataAndUI(const std::shared_ptr<KelvaroMediaCommon>& media) {
    view();  // the outlets and the sections come with the view
    // A null record leaves the previous one on screen and starts no request.
    if (!media) return;
    mediaDetail_ = media;
    parts_.hideCoverProgress();
    parts_.showRecordTexts(*media, *this);
    // The poster callbacks may run after the page is gone; locking the weak pointer then fails and
    // they do nothing.
    std::weak_ptr<MediaDetailNewViewController> weak = sharedAs<MediaDetailNewViewController>();
    parts_.loadPoster(
        *media, *view(), std::weak_ptr<const void>(weak),
        [weak] {
            if (auto self = weak.lock()) self->showRightNavgationButtons();
        },
        [weak] {
            if (auto self = weak.lock()) self->dynamicSetBottom();
        });
    // Without an id there is nothing to ask for, and the page shows only what the record itself
    // carries.
    if (media->mid()) {
        loadCommentsByMediaId(*media->mid());
        loadMediaPicturesByMediaId(*media->mid());
    }
    // Always two entries, plot first, with an empty string for a missing text. The indexes 0 and 1
    // in handDetailToSections() therefore stay valid for every record. Must be filled before that
    // call.
    tempDataArray_ = {media->plots().value_or(""), media->behind().value_or("")};
    handDetailToSections();
    reload();
}

void MediaDetailNewViewController::handDetailToSections() {
    sections_[kPoster]->setViewData();
    struct Text {
        Section at;
        const char* title;
        int spotHeight;
        size_t index;
    };
    // Each entry ties a section to its text: kFeature carries index 1, so it shows
    // tempDataArray_[1], the value of behind().
    for (const Text& text : {Text{kPlot, "剧情", 226, 0}, Text{kFeature, "花絮", 155, 1}}) {
        auto cell = std::static_pointer_cast<PlotAndFeatureCell>(sections_[text.at]);
        // The background goes in once; the text is shown anew for each record.
        if (!cell->container()) cell->setViewData();
        // The cell gets the current texts before it is told which index to show; the other way
        // round it would still hold the previous record's array.
        cell->setTempDataArray(tempDataArray_);
        cell->loadViewWithSpotHeightWithArrayIndex(text.title, text.spotHeight, text.index);
    }
}

// Runs as the second callback of loadPoster(), so mediaDetail_ is already set. It passes false
// because no download was just added.
void MediaDetailNewViewController::dynamicSetBottom() {
    if (parts_.posterHUD) parts_.posterHUD->hide(true);
    reload();
    refreshViewForDownload(false);
}

// --- comments and stills

void MediaDetailNewViewController::providerWillGetCommentList(ProviderBase&) {}

void MediaDetailNewViewController::providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) {
    if (!comments) return;
    view();  // the sections come with the view
    // Replaces the comments instead of appending. The total is kept apart because it can be larger
    // than the list: with 57 comments, this page asks for and holds only 2.
    dataSource_ = comments->content();
    commentsTotalNum_ = comments->num();
    reload();
    sections_[kComments]->setViewData();
}

// A failure is silent and leaves the comments and total as they were.
void MediaDetailNewViewController::providerFailGetCommentList(const Error&) {}

void MediaDetailNewViewController::providerWillGetMovieStills(ProviderBase&) {}

void MediaDetailNewViewController::providerDidGetMovieStills(const std::optional<Value>& stills) {
    // Anything but a JSON object is dropped, and the pictures already held stay.
    if (!stills || !stills->is_object()) return;
    view();  // the sections come with the view
    // Fills both picture lists and gives the total only if the page has one. Otherwise
    // stillsTotalNum_ keeps its value; at the initial -1, isNoStills() still answers true. This
    // precedes the strip's update, which shows the pictures held by the page.
    if (auto total = MediaDetailParts::readStillsPage(stills, stillsSmallPictures_, stillsBigPictures_)) {
        stillsTotalNum_ = *total;
    }
    // The strip is built once; a later page only refreshes it.
    auto cell = std::static_pointer_cast<StillCell>(sections_[kStills]);
    if (cell->sliderImageView()) {
        cell->sliderImageView()->updateStillsImages();
    } else {
        cell->setViewData();
    }
    reload();
}

void MediaDetailNewViewController::providerFailGetMovieStills(const Error&) {}

void MediaDetailNewViewController::handleTapInSliderImageView() {
    // Offset and flag are set before the push, ready for viewWillAppear() when the wall closes.
    if (detailTableView_) commentTableViewOffset_ = detailTableView_->contentOffset();
    isLookedStills_ = true;
    MediaDetailParts::pushStillsWall(*this, mediaDetail_, sharedAs<MediaDetailNewViewController>());
}

// --- watch and download

std::weak_ptr<BackToChannelViewDelegate> MediaDetailNewViewController::backDelegate() {
    return std::static_pointer_cast<BackToChannelViewDelegate>(sharedAs<MediaDetailNewViewController>());
}

void MediaDetailNewViewController::playSeries(const std::shared_ptr<Control>&) {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    // Both tests must pass: a record marked as a movie but not held as a KelvaroMediaMovie goes to
    // the picker instead of being played through a null pointer. The picker's last argument is
    // false for watching and true for downloading.
    if (MediaDetailParts::isMovie(mediaDetail_) && movie) {
        MediaDetailParts::playMovie(*this, movie, backDelegate());
    } else {
        MediaDetailParts::pushSeriesPicker(*this, mediaDetail_, backDelegate(), false);
    }
}

void MediaDetailNewViewController::downloadVideo(const std::shared_ptr<Control>&) {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    if (MediaDetailParts::isMovie(mediaDetail_) && movie) {
        // Nothing is queued yet; the add happens in providerDidGetDownloadItem() once the service
        // has answered.
        MediaDetailParts::requestDownloadItem(
            *movie, std::static_pointer_cast<DownloadProviderProtocol>(sharedAs<MediaDetailNewViewController>()));
    } else {
        MediaDetailParts::pushSeriesPicker(*this, mediaDetail_, backDelegate(), true);
    }
}

void MediaDetailNewViewController::providerWillGetDownloadItem(ProviderBase&) {}

void MediaDetailNewViewController::providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) {
    auto info = MediaDetailParts::mediaInfoFor(mediaDetail_, item);
    // Leaves before mInfo_ is replaced, so the last usable download info is kept.
    if (!info) return showAddFailed();
    mInfo_ = info;
    // The buttons and banner change only when the task was really added. If it was not, the table
    // is still reloaded but no alert appears.
    if (MediaDetailParts::addDownloadTask(info)) {
        showRightNavgationButtons();
        refreshViewForDownload(true);
    }
    reload();
}

void MediaDetailNewViewController::providerFailGetDownloadItem(const Error&) {
    showRightNavgationButtons();
    showAddFailed();
}

void MediaDetailNewViewController::showAddFailed() {
    // The empty delegate means nobody is told when the alert is dismissed.
    std::make_shared<AlertView>("", kAddFailedMessage, std::weak_ptr<AlertViewDelegate>(), "确定")->show();
}

void MediaDetailNewViewController::showRightNavgationButtons() { MediaDetailParts::showRightNavgationButtonsOf(*this, mediaDetail_); }

void MediaDetailNewViewController::refreshViewForDownload(bool justAdded) {
    parts_.refreshViewForDownload(justAdded, mediaDetail_, detailTableView_, *view());
}

void MediaDetailNewViewController::updateDownloadCountCell() {
    // A true result means the layout has to follow: buttons and frames are updated first, so that
    // the reload below asks for row heights after the change.
    if (parts_.updateDownloadCountCell(mediaDetail_, detailTableView_)) {
        showRightNavgationButtons();
        parts_.setSubViewsFrame(false, *view(), detailTableView_);
    }
    reload();
}

void MediaDetailNewViewController::openDownloadManger() { MediaDetailParts::openDownloadManger(*this); }

void MediaDetailNewViewController::backToChannelView() {
    // Without a navigation controller the call does nothing.
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- the table

std::optional<int> MediaDetailNewViewController::numberOfSectionsInTableView(TableView&) {
    return static_cast<int>(sections_.size());
}

int MediaDetailNewViewController::tableViewNumberOfRowsInSection(TableView&, int index) {
    auto* s = section(index);
    // An unknown section counts as having no rows, so the table asks for no cells in it.
    return s ? s->numberOfRows() : 0;
}

std::shared_ptr<TableViewCell> MediaDetailNewViewController::tableViewCellForRowAtIndexPath(TableView&,
                                                                                            const IndexPath& indexPath) {
    auto* s = section(indexPath.section);
    auto cell = s ? s->cellForRow(indexPath.row) : nullptr;
    // The table always gets a cell: a plain one stands in when the section is unknown or returns
    // null.
    return cell ? cell : std::make_shared<TableViewCell>();
}

std::optional<double> MediaDetailNewViewController::tableViewHeightForRowAtIndexPath(TableView&,
                                                                                     const IndexPath& indexPath) {
    auto* s = section(indexPath.section);
    // An unknown section takes no space: the answer is a height of 0, not an empty optional.
    // Header and footer heights follow the same rule.
    return s ? s->heightForRow(indexPath.row) : 0.0;
}

std::optional<double> MediaDetailNewViewController::tableViewHeightForHeaderInSection(TableView&, int index) {
    auto* s = section(index);
    return s ? s->heightForHeader() : 0.0;
}

std::optional<double> MediaDetailNewViewController::tableViewHeightForFooterInSection(TableView&, int index) {
    auto* s = section(index);
    return s ? s->heightForFooter() : 0.0;
}

std::shared_ptr<View> MediaDetailNewViewController::tableViewViewForHeaderInSection(TableView&, int index) {
    auto* s = section(index);
    // Null here means no header view, matching the height of 0 given for an unknown section.
    return s ? s->viewForHeader() : nullptr;
}

std::shared_ptr<View> MediaDetailNewViewController::tableViewViewForFooterInSection(TableView&, int index) {
    auto* s = section(index);
    return s ? s->viewForFooter() : nullptr;
}

void MediaDetailNewViewController::tableViewDidSelectRowAtIndexPath(TableView&, const IndexPath& indexPath) {
    // The section decides what a tap does; one on an unknown section is ignored.
    if (auto* s = section(indexPath.section)) s->didSelectRow(indexPath.row);
}
