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
#include "browse/DownloadViewControllerStandIn.h"
#include "core/ChannelDataCache.h"
#include "core/DownloadManagerPort.h"
#include "core/FilterCondition.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "detail/CommentCell.h"
#include "detail/CommentListViewController.h"
#include "detail/DetailLook.h"
#include "detail/PlotAndFeatureCell.h"
#include "detail/SeriesPickerViewControllerStandIn.h"
#include "detail/UISliderImageView.h"
#include "detail/UIStillsWallViewController.h"
#include "detail/commentcellheader.h"
#include "platform/device/DeviceInfo.h"
#include "platform/foundation/VersionCompare.h"
#include "platform/image/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Animation.h"
#include "platform/ui/BarButtonItem.h"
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
#include "playback/KelvaroPlayerViewController.h"

using namespace platform;

namespace {
enum Section { kHeader = 0, kStills = 1, kPlot = 2, kBehind = 3, kComments = 4 };
constexpr double kCommentHeaderHeight = 33;
constexpr double kVarietyDirectorWidening = 200;
const Rect kNaviVewFrame(0, 0, 320, 45);
const Rect kCommentHeaderButton(0, 0, 300, 34);
constexpr int kSectionBackgroundTag = 901;

std::shared_ptr<Label> greyLabel(Rect frame, Font font) {
    auto label = std::make_shared<Label>(frame);
    label->setFont(font);
    label->setTextColor(DetailLook::textGrey());
    label->setBackgroundColor(Color::clearColor());
    return label;
}

// The integer a text starts with, as the service's numbers are read ("12a"
// gives 12, a text without digits 0).
int intValue(const std::string& text) {
    return static_cast<int>(std::strtol(text.c_str(), nullptr, 10));
}

std::optional<int> intOf(const Value& value) {
    if (value.is_number_integer()) return static_cast<int>(value.get<long long>());
    if (value.is_number()) {
        double d = value.get<double>();
        return std::isfinite(d) ? static_cast<int>(d) : 0;
    }
    if (value.is_string()) return intValue(value.get<std::string>());
    return std::nullopt;
}
}  // namespace

MediaDetailViewController::MediaDetailViewController() : CommonViewController(kNibName) {
    bindOutlet("detailheaderContent", detailheaderContent_);
    bindOutlet("downloadCountContent", downloadCountContent_);
    bindOutlet("coverImage", coverImage_);
    bindOutlet("imageBg", imageBg_);
    bindOutlet("splitImage", splitImage_);
    bindOutlet("mediaImage", mediaImage_);
    bindOutlet("stars", stars_);
    bindOutlet("director", director_);
    bindOutlet("actor", actor_);
    bindOutlet("karmaInt", karmaInt_);
    bindOutlet("karmaFloat", karmaFloat_);
    bindOutlet("votenum", votenum_);
    bindOutlet("rinfo", rinfo_);
    bindOutlet("cates", cates_);
    bindOutlet("downloadInfolabel", downloadInfolabel_);
    bindOutlet("downloadCheckButton", downloadCheckButton_);
}

MediaDetailViewController::~MediaDetailViewController() { cancelServiceRequest(); }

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
    takeLayoutPieces();
    if (!commentTableView_) return;
    commentTableView_->setDataSource(sharedAs<MediaDetailViewController>());
    commentTableView_->setDelegate(sharedAs<MediaDetailViewController>());
}

void MediaDetailViewController::takeLayoutPieces() {
    if (detailheaderContent_) {
        detailheaderContent_->removeFromSuperview();
        detailheaderCell_ = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "detailheader");
        detailheaderCell_->setFrame(Rect(Point{}, detailheaderContent_->frame().size));
        detailheaderCell_->setSelectionStyle(TableViewCellSelectionStyle::None);
        detailheaderCell_->contentView()->addSubview(detailheaderContent_);
    }
    if (downloadCountContent_) {
        downloadCountContent_->removeFromSuperview();
        downloadCountCell_ = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "downloadCount");
        downloadCountCell_->setFrame(Rect(Point{}, downloadCountContent_->frame().size));
        downloadCountCell_->setSelectionStyle(TableViewCellSelectionStyle::None);
        downloadCountCell_->contentView()->addSubview(downloadCountContent_);
    }
    // The banner's one control opens the download list.
    if (downloadCheckButton_) {
        std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
        downloadCheckButton_->addTargetActionForControlEvents(
            std::weak_ptr<const void>(weak),
            [weak](const std::shared_ptr<Control>&) {
                if (auto self = weak.lock()) self->openDownloadManger();
            },
            ControlEventTouchUpInside);
    }
    if (coverImage_) coverImage_->removeFromSuperview();
}

void MediaDetailViewController::viewDidUnload() {
    director_.reset();
    actor_.reset();
    karmaInt_.reset();
    karmaFloat_.reset();
    votenum_.reset();
    rinfo_.reset();
    cates_.reset();
    mediaImage_.reset();
    stars_.reset();
    imageBg_.reset();
    splitImage_.reset();
    coverImage_.reset();
    CommonViewController::viewDidUnload();
}

void MediaDetailViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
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

void MediaDetailViewController::loadCommentsByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->loadCommentListPageSizeIndexOfPageWithDelegate(
        mediaId, kCommentPreviewSize, 1, sharedAs<MediaDetailViewController>());
}

void MediaDetailViewController::loadMediaPicturesByMediaId(const std::string& mediaId) {
    KelvaroService::defaultKelvaroService()->getMovieStillByMediaIdAndPageWithDelegate(
        mediaId, std::to_string(requestedStillsPage_), sharedAs<MediaDetailViewController>());
}

void MediaDetailViewController::loadMoreMediaPictures() {
    if (!mediaDetail_ || !mediaDetail_->mid()) return;
    ++requestedStillsPage_;
    loadMediaPicturesByMediaId(*mediaDetail_->mid());
}

// --- the record

void MediaDetailViewController::providerWillGetMediaDetail(ProviderBase&) {
    auto page = view();
    page->setUserInteractionEnabled(false);
    if (!coverImage_) return;
    page->addSubview(coverImage_);
    coverImage_->setUserInteractionEnabled(false);
    page->bringSubviewToFront(coverImage_);
    if (!coverHUD_) {
        coverHUD_ = std::make_shared<ProgressHUD>(*coverImage_);
        coverImage_->addSubview(coverHUD_);
    }
    coverHUD_->show(true);
}

void MediaDetailViewController::providerDidGetMediaDetail(const std::shared_ptr<KelvaroMediaCommon>& media) {
    if (!media) {
        if (coverHUD_) coverHUD_->hide(true);
        showDefaultPoster();
        return;
    }
    updateDataAndUI(media);
    if (media->mid()) {
        ChannelDataCache::defaultChannelDataCache()->setMediaDataCacheEffectiveWithMediaId(media, *media->mid());
    }
}

void MediaDetailViewController::providerFailGetMediaDetail(const Error& error) {
    if (coverHUD_) coverHUD_->hide(true);
    showDefaultPoster();
    KelvaroUtility::modelessAlertSuperView(error.domain, view());
}

void MediaDetailViewController::showDefaultPoster() {
    if (mediaImage_) mediaImage_->setImage(Image::named("D0_media_default.png"));
}

void MediaDetailViewController::updateDataAndUI(const std::shared_ptr<KelvaroMediaCommon>& media) {
    view();  // the outlets come with the view
    if (media && media->mid()) {
        const std::string mid = *media->mid();
        sectionNum_ = kSectionCount;
        reloadUnlessOverlay();
        loadCommentsByMediaId(mid);
        ++requestedStillsPage_;
        loadMediaPicturesByMediaId(mid);
        if (coverHUD_ && coverImage_ && coverImage_->superview()) coverHUD_->hide(true);
        mediaDetail_ = media;
        showRecordTexts(*media);
        loadPoster(*media);
    }
    rebuildTempDataArray();
}

void MediaDetailViewController::showRecordTexts(const KelvaroMediaCommon& media) {
    if (media.mtype() == "variety") {
        if (imageBg_) imageBg_->setImage(Image::named("D0_variety_bg.png"));
        if (director_) {
            const std::string compere = media.compere().value_or("");
            director_->setText(compere.empty() ? kNoText : compere);
            Rect f = director_->frame();
            director_->setFrame(Rect(f.x(), f.y(), f.width() + kVarietyDirectorWidening, f.height()));
        }
        if (actor_) actor_->setText("");
    } else {
        if (director_) director_->setText(media.director().value_or(""));
        if (actor_) actor_->setText(media.lactor().value_or(""));
    }
    if (coverImage_) coverImage_->removeFromSuperview();
    setTitle(media.name().value_or(""));
    if (cates_) cates_->setText(media.cates().value_or(""));
    if (rinfo_) rinfo_->setText(media.rinfo().value_or(""));
    if (votenum_) votenum_->setText(media.votenum().value_or(""));

    // Exactly one "." splits the rating into its two labels.
    const std::string karma = media.karma().value_or("");
    const size_t dot = karma.find('.');
    if (dot != std::string::npos && karma.find('.', dot + 1) == std::string::npos && karmaInt_ && karmaFloat_) {
        karmaInt_->setText(karma.substr(0, dot));
        karmaFloat_->setText("." + karma.substr(dot + 1));
    }
    const int stars = intValue(media.stars().value_or(""));
    if (stars >= 0 && stars <= 5 && stars_) stars_->setImage(Image::named("D0_star" + std::to_string(stars) + ".png"));
}

void MediaDetailViewController::loadPoster(const KelvaroMediaCommon& media) {
    view()->setUserInteractionEnabled(true);
    if (!mediaImage_) return;
    if (!posterHUD_) {
        posterHUD_ = std::make_shared<ProgressHUD>(*mediaImage_);
        mediaImage_->addSubview(posterHUD_);
    }
    posterHUD_->show(true);
    const Rect start = mediaImage_->frame();
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    mediaImage_->setImageWithURLPlaceholderImageSuccessFailure(
        media.picture().value_or(""), nullptr,
        [weak, start](const std::shared_ptr<Image>& image) {
            auto self = weak.lock();
            if (!self) return;
            // A picture without width has no height to take.
            const Size size = image ? image->size() : Size{};
            const double height = size.width > 0 ? size.height / size.width * start.width() : 0;
            if (height > 0 && self->mediaImage_) {
                self->mediaImage_->setFrame(Rect(start.x(), start.y(), start.width(), height));
                if (self->posterHUD_) self->posterHUD_->setFrame(Rect(0, 0, start.width(), height));
                self->dynamicSetBottom();
                self->showRightNavgationButtons();
            }
        },
        [weak](const std::string&) {
            if (auto self = weak.lock()) self->dynamicSetBottom();
        });
}

void MediaDetailViewController::rebuildTempDataArray() {
    // Without a record both texts are empty, so the rows still find two.
    tempDataArray_ = {mediaDetail_ ? mediaDetail_->plots().value_or("") : std::string(),
                      mediaDetail_ ? mediaDetail_->behind().value_or("") : std::string()};
}

void MediaDetailViewController::dynamicSetBottom() {
    if (posterHUD_) posterHUD_->hide(true);
    reloadUnlessOverlay();
    refreshViewForDownload(false);
}

void MediaDetailViewController::reloadUnlessOverlay() {
    if (isChange_ && commentTableView_) commentTableView_->reloadData();
}

// --- watch and download (their actions are added with the player and the
// download manager)

namespace {

std::weak_ptr<DownloadManagerPort>& downloadManager() {
    static std::weak_ptr<DownloadManagerPort> manager;
    return manager;
}

bool isMovie(const std::shared_ptr<KelvaroMediaCommon>& media) { return media && media->mtype() == "movie"; }

}  // namespace

void MediaDetailViewController::setDownloadManager(std::weak_ptr<DownloadManagerPort> manager) {
    downloadManager() = std::move(manager);
}

void MediaDetailViewController::playSeries(const std::shared_ptr<Control>&) {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    if (isMovie(mediaDetail_) && movie) {
        KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
            mediaDetail_->mid().value_or(""), movie->hashid().value_or(""), mediaDetail_->mtype().value_or(""),
            FilterCondition::shareInstance()->filterCondition(), "1");
        auto player = std::make_shared<KelvaroPlayerViewController>(
            PlayingContentTypeSingle, std::static_pointer_cast<BackToChannelViewDelegate>(sharedAs<MediaDetailViewController>()));
        presentModalViewControllerAnimated(player, false);
        player->setCurrentHashID(movie->hashid());
        player->setMedia(mediaDetail_);
        if (!movie->purl().value_or("").empty()) {
            player->setCurrentHashID(movie->hashid());
            player->playMovie(*movie->purl());
        } else {
            player->playMediaViaPlkAndSetCurrentHashId(movie->plk().value_or(""), movie->hashid());
        }
        return;
    }
    pushSeriesPicker(false);
}

void MediaDetailViewController::pushSeriesPicker(bool download) {
    auto picker = std::make_shared<SeriesPickerViewControllerStandIn>();
    picker->setBackToChannelViewDelegate(std::static_pointer_cast<BackToChannelViewDelegate>(sharedAs<MediaDetailViewController>()));
    if (download) picker->setIsDownload(true);
    picker->setTitle(mediaDetail_->name().value_or(""));
    picker->setLeftTitle("返回");
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(picker, true);
    picker->setMediaCommon(mediaDetail_);
    picker->loadSeries();
}

void MediaDetailViewController::downloadVideo(const std::shared_ptr<Control>&) {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    if (isMovie(mediaDetail_) && movie) {
        KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
            mediaDetail_->mid().value_or(""), movie->hashid().value_or(""), mediaDetail_->mtype().value_or(""),
            FilterCondition::shareInstance()->filterCondition(), "2");
        KelvaroService::defaultKelvaroService()->getDownloadItemWithDelegate(
            KelvaroUtility::addressWithMac(movie->durl().value_or("")), std::static_pointer_cast<DownloadProviderProtocol>(sharedAs<MediaDetailViewController>()));
        return;
    }
    pushSeriesPicker(true);
}

void MediaDetailViewController::providerWillGetDownloadItem(ProviderBase&) {}

void MediaDetailViewController::providerDidGetDownloadItem(const std::shared_ptr<KelvaroDownloadItem>& item) {
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    auto self = std::static_pointer_cast<AlertViewDelegate>(sharedAs<MediaDetailViewController>());
    if (!item || item->size() == -1 || item->urls().empty() || !movie) {
        std::make_shared<platform::AlertView>("", kAddFailedMessage, self, "确定")->show();
        return;
    }
    auto info = std::make_shared<MediaInfo>();
    info->setHashid(movie->hashid());
    info->setMovieid(movie->movieid());
    info->setMedianame(mediaDetail_->name());
    info->setMediaType(mediaDetail_->mtype());
    info->setImageUrl(mediaDetail_->picture());
    info->setMediaSize(item->size());
    info->setPUrl(movie->purl());
    info->setDownloadUrl(item->urls().front());
    mInfo_ = info;
    auto manager = downloadManager().lock();
    if (!manager || !manager->AddDownloadTask(info)) {
        reloadUnlessOverlay();
        return;
    }
    showRightNavgationButtons();
    manager->SetNewTaskCountValue(manager->newTaskCount() + 1);
    refreshViewForDownload(true);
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

void MediaDetailViewController::alertViewClickedButtonAtIndex(platform::AlertView& alert, int index) {
    auto manager = downloadManager().lock();
    const std::string title = alert.buttonTitleAtIndex(index).value_or("");
    if (!manager) return;
    if (title == "继续下载" && mInfo_)
        manager->startDownloadingCmd(manager->getMediaObjFromWrapList(mInfo_->hashid().value_or("")));
    else if (title == "暂停下载")
        manager->applicationDidEnterBackgroundBlockDownload();
}

void MediaDetailViewController::showRightNavgationButtons() {
    if (!mediaDetail_) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    auto manager = downloadManager().lock();
    const bool downloaded = isMovie(mediaDetail_) && movie && manager && manager->isMovieDownload(movie->hashid().value_or(""));
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    auto download = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector(
        downloaded ? "已下载" : "下载", weak, [weak](const std::shared_ptr<Control>& sender) {
            if (auto s = weak.lock()) s->downloadVideo(sender);
        });
    download->setFrame({0, 8, download->frame().width(), download->frame().height()});
    auto watch = KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector(
        "观看", weak, [weak](const std::shared_ptr<Control>& sender) {
            if (auto s = weak.lock()) s->playSeries(sender);
        });
    watch->setFrame({download->frame().width() + 3, 8, watch->frame().width(), watch->frame().height()});
    auto holder = std::make_shared<View>(Rect{0, 0, download->frame().width() + watch->frame().width() + 2, 44});
    holder->addSubview(download);
    holder->addSubview(watch);
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(holder));
    download->setEnabled(!downloaded);
    if (downloaded) download->setTitleColorForState(Color(0.64453125, 0.64453125, 0.64453125, 1.0), ControlStateNormal);
}

void MediaDetailViewController::refreshViewForDownload(bool justAdded) {
    if (!isMovie(mediaDetail_)) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    auto manager = downloadManager().lock();
    auto task = manager && movie ? manager->getMediaObjFromWrapList(movie->hashid().value_or("")) : nullptr;
    if (!task) {
        headOffSet_ = 0;
        return;
    }
    headOffSet_ = 50;
    if (downloadInfolabel_) downloadInfolabel_->setText(bannerText(*manager, task));
    if (downloadCountCell_ && commentTableView_) {
        downloadCountCell_->setFrame({0, 0, 320, 50});
        downloadCountCell_->removeFromSuperview();
        setSubViewsFrame(true);
        commentTableView_->setTableHeaderView(downloadCountCell_);
    }
    if (!commentTableView_) return;
    if (justAdded) {
        downloadCheckCancelControls();
        const Point offset = commentTableView_->contentOffset();
        pointBeforeSetDownloadHeader_ = offset.y > headOffSet_ ? offset : Point{0, headOffSet_};
        commentTableView_->setContentOffset({0, 0});
    } else {
        commentTableView_->setContentOffset({0, headOffSet_});
    }
}

std::string MediaDetailViewController::bannerText(const DownloadManagerPort& manager,
                                                  const std::shared_ptr<DownloadMediaWrap>& task) {
    const auto list = manager.mediaWrapList();
    const auto at = std::find(list.begin(), list.end(), task);
    return "第" + std::to_string(at - list.begin() + 1) + "个下载任务添加成功!";
}

void MediaDetailViewController::downloadCheckCancelControls() {
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    downloadCheckTimer_ = RunLoop::main().after(2.0, [weak] {
        if (auto self = weak.lock()) self->handleControlsTimer();
    });
}

void MediaDetailViewController::handleControlsTimer() {
    if (commentTableView_) commentTableView_->setContentOffset(pointBeforeSetDownloadHeader_);
}

void MediaDetailViewController::setSubViewsFrame(bool down) {
    for (const auto& subview : view()->subviews()) {
        Rect frame = subview->frame();
        subview->setFrame({frame.x(), frame.y() + (down ? headOffSet_ : -headOffSet_), frame.width(), frame.height()});
    }
    if (down) return;
    headOffSet_ = 0;
    if (commentTableView_) commentTableView_->setContentOffset({0, 0});
}

void MediaDetailViewController::updateDownloadCountCell() {
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(mediaDetail_);
    auto manager = downloadManager().lock();
    if (downloadCountCell_ && isMovie(mediaDetail_) && movie) {
        auto task = manager ? manager->getMediaObjFromWrapList(movie->hashid().value_or("")) : nullptr;
        if (task) {
            if (downloadInfolabel_) downloadInfolabel_->setText(bannerText(*manager, task));
        } else {
            downloadCountCell_->removeFromSuperview();
            if (commentTableView_) commentTableView_->setTableHeaderView(nullptr);
            showRightNavgationButtons();
            setSubViewsFrame(false);
        }
    }
    reloadUnlessOverlay();
}

void MediaDetailViewController::openDownloadManger() {
    auto list = std::make_shared<DownloadViewControllerStandIn>();
    list->setLeftTitle("返回");
    list->setTitle("下载管理");
    auto manager = downloadManager().lock();
    if (manager) list->setDownloadRecoders(manager->mediaWrapList());
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(list, true);
    if (manager) manager->SetNewTaskCountValue(0);
}

void MediaDetailViewController::backToChannelView() {
    if (auto navigation = navigationController()) navigation->popViewControllerAnimated(true);
}

// --- preview and stills

void MediaDetailViewController::providerWillGetCommentList(ProviderBase&) {}

void MediaDetailViewController::providerDidGetCommentList(const std::shared_ptr<KelvaroComments>& comments) {
    if (!comments) return;
    dataSource_ = comments->content();
    if (dataSource_.size() > static_cast<size_t>(kCommentPreviewSize)) dataSource_.resize(kCommentPreviewSize);
    commentsTotalNum_ = comments->num();
    reloadUnlessOverlay();
}

void MediaDetailViewController::providerFailGetCommentList(const Error&) { previewOrStillsFailed(); }

void MediaDetailViewController::providerWillGetMovieStills(ProviderBase&) {}

void MediaDetailViewController::providerDidGetMovieStills(const std::optional<Value>& stills) {
    if (!stills || !stills->is_object()) return;
    if (auto num = stills->find("num"); num != stills->end()) {
        stillsTotalNum_ = intOf(*num).value_or(0);
        if (stillsTotalNum_ > 0) isStillsBack_ = true;
    }
    const size_t before = stillsSmallPictures_.size();
    if (auto content = stills->find("content"); content != stills->end() && content->is_array()) {
        for (const auto& entry : *content) {
            // Both lists stay index-aligned: an entry lacking either picture is left out.
            if (!entry.is_object()) continue;
            auto small = entry.find("middle_pic");
            auto large = entry.find("large_pic");
            if (small == entry.end() || large == entry.end() || !small->is_string() || !large->is_string()) continue;
            stillsSmallPictures_.push_back(small->get<std::string>());
            stillsBigPictures_.push_back(large->get<std::string>());
        }
    }
    reloadUnlessOverlay();
    // The next page while pictures are missing; a page that brought none ends
    // the chain, so a short service cannot make it ask forever.
    const bool grew = stillsSmallPictures_.size() > before;
    if (grew && static_cast<long long>(stillsSmallPictures_.size()) < stillsTotalNum_) loadMoreMediaPictures();
}

void MediaDetailViewController::providerFailGetMovieStills(const Error&) { previewOrStillsFailed(); }

void MediaDetailViewController::previewOrStillsFailed() {
    if (theNetworkPromptedTimes_++ == 0) KelvaroUtility::modelessAlertSuperView(kNetworkPrompt, view());
}

// --- the table

bool MediaDetailViewController::isBelowSystem5() const {
    return VersionCompare::less(DeviceInfo::current().systemVersion(), "5.0");
}

std::optional<int> MediaDetailViewController::numberOfSectionsInTableView(TableView&) { return sectionNum_; }

int MediaDetailViewController::tableViewNumberOfRowsInSection(TableView&, int section) {
    return section == kComments ? static_cast<int>(dataSource_.size()) : 1;
}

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
            const double bottom = mediaImage_ ? mediaImage_->frame().y() + mediaImage_->frame().height() : 0;
            return old ? bottom - 5 : bottom;
        }
        case kStills: return old ? 99.5 : 105.5;
        case kPlot: return old ? 106.0 : 114.0;
        case kBehind: return 78.5;
        case kComments:
            if (indexPath.row >= 0 && indexPath.row < static_cast<int>(dataSource_.size()) && dataSource_[indexPath.row]) {
                return commentRowHeight(*dataSource_[indexPath.row]);
            }
            return 50.0;
        default: return 0.0;
    }
}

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
    header->setNum(commentsTotalNum_);
    auto button = std::make_shared<Button>(kCommentHeaderButton);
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
    auto empty = std::make_shared<View>();
    empty->setBackgroundColor(Color::clearColor());
    return empty;
}

std::shared_ptr<TableViewCell> MediaDetailViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                         const IndexPath& indexPath) {
    auto background = std::make_shared<ImageView>(DetailLook::sectionBackground());
    switch (indexPath.section) {
        case kHeader: return addDetailheaderToTableView(table);
        case kStills: return addStillsEntranceToTableView(table, background);
        case kPlot: return addSpotToTableView(table, background, "detail", "剧情", 108, 226, 0);
        case kBehind: return addSpotToTableView(table, background, "behind", "花絮", 73, 155, 1);
        case kComments: return addCommentToTableView(table, indexPath);
        default: return std::make_shared<TableViewCell>();
    }
}

std::shared_ptr<TableViewCell> MediaDetailViewController::addDetailheaderToTableView(TableView& table) {
    auto cell = table.dequeueReusableCellWithIdentifier("detailheader");
    if (!cell) cell = detailheaderCell_ ? detailheaderCell_ : std::make_shared<TableViewCell>();
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    auto clear = std::make_shared<View>();
    clear->setBackgroundColor(Color::clearColor());
    cell->setBackgroundView(clear);
    return cell;
}

std::shared_ptr<TableViewCell> MediaDetailViewController::addStillsEntranceToTableView(
    TableView& table, const std::shared_ptr<ImageView>& background) {
    auto cell = table.dequeueReusableCellWithIdentifier("stills");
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
        stillsNumberLabel_->setText(stillsTotalNum_ > 0 ? "(" + std::to_string(stillsTotalNum_) + "张)" : std::string());
    }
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
        if (child->tag() == kSectionBackgroundTag) child->removeFromSuperview();
    }
    background->setTag(kSectionBackgroundTag);
    cell->contentView()->insertSubviewAtIndex(background, 0);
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
    if (commentTableView_) commentTableViewOffset_ = commentTableView_->contentOffset();
    isLookedStills_ = true;
    auto wall = UIStillsWallViewController::initWithMediaName(
        mediaDetail_ ? mediaDetail_->name().value_or("") : std::string());
    wall->setDataSource(sharedAs<MediaDetailViewController>());
    wall->setLeftTitle("返回");
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(wall, true);
}

// --- overlays

void MediaDetailViewController::showcomment() { toggleOverlay(Overlay::Comments); }
void MediaDetailViewController::tapDetailCell() { toggleOverlay(Overlay::Plot); }
void MediaDetailViewController::tapFeatureCell() { toggleOverlay(Overlay::Feature); }

Rect MediaDetailViewController::commentListStartFrame() const {
    if (!commentTableView_ || dataSource_.empty()) return Rect();
    const Rect first = commentTableView_->rectForRowAtIndexPath({kComments, 0});
    double height = first.height() + kCommentHeaderHeight + 2;
    if (dataSource_.size() > 1) height += commentTableView_->rectForRowAtIndexPath({kComments, 1}).height();
    return Rect(0, first.y() - kCommentHeaderHeight, 320, height);
}

Rect MediaDetailViewController::textOverlayAnchor(int sectionsFromEnd, double height) const {
    const int section = (commentTableView_ ? commentTableView_->numberOfSections() : 0) - sectionsFromEnd;
    const double top = commentTableView_ ? commentTableView_->rectForRowAtIndexPath({section, 0}).y() : 0;
    return Rect(9, top, 302, height);
}

std::shared_ptr<TextView> MediaDetailViewController::makeTextOverlay(const std::optional<std::string>& text,
                                                                     const char* title, Rect frame) {
    auto overlay = std::make_shared<TextView>(frame);
    const std::string shown = text.value_or("");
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
    if (!isChange_) return;
    const Rect bounds = commentTableView_->bounds();
    std::shared_ptr<View> overlay;
    Rect opened;
    if (which == Overlay::Comments) {
        if (!commentListViewController_) {
            commentListViewController_ = std::make_shared<CommentListViewController>();
            if (mediaDetail_ && mediaDetail_->mid()) {
                commentListViewController_->loadCommentsByMediaIdPageSizeIndexOfPage(*mediaDetail_->mid(), 10, 1);
            }
        }
        overlay = commentListViewController_->view();
        overlay->setFrame(commentListStartFrame());
        opened = Rect(0, bounds.y() + 10, 320, bounds.height() - 20);
    } else {
        const bool plot = which == Overlay::Plot;
        const double height = plot ? 114 : 75;
        const Rect start = textOverlayAnchor(plot ? 3 : 2, height);
        auto text = makeTextOverlay(mediaDetail_ ? (plot ? mediaDetail_->plots() : mediaDetail_->behind())
                                                 : std::nullopt,
                                    plot ? "剧情" : "花絮", start);
        (plot ? spotTextView_ : featureTextView_) = text;
        overlay = text;
        opened = Rect(9, bounds.y() + 10, 302, bounds.height() - 20);
    }
    Animation::beginAnimationsContext();
    Animation::setAnimationDuration(kOverlayDuration);
    Animation::setAnimationCurve(ViewAnimationCurve::EaseOut);
    openOverlay(overlay);
    overlay->setFrame(opened);
    Animation::commitAnimations();
}

void MediaDetailViewController::openOverlay(const std::shared_ptr<View>& overlay) {
    std::weak_ptr<MediaDetailViewController> weak = sharedAs<MediaDetailViewController>();
    auto closer = [weak]() {
        auto tap = std::make_shared<TapGestureRecognizer>();
        tap->setNumberOfTapsRequired(1);
        tap->setNumberOfTouchesRequired(1);
        if (auto self = weak.lock()) {
            tap->addTargetAction(std::weak_ptr<const void>(self), [weak](GestureRecognizer&) {
                if (auto s = weak.lock()) s->toggleOverlay(Overlay::Plot);
            });
        }
        return tap;
    };
    naviVew_ = std::make_shared<View>(kNaviVewFrame);
    naviVew_->setBackgroundColor(Color::colorWithWhiteAlpha(0, 0.5));
    naviVew_->addGestureRecognizer(closer());
    if (auto navigation = navigationController()) navigation->navigationBar()->addSubview(naviVew_);
    commentTableView_->setScrollEnabled(false);
    isChange_ = false;
    hiddenByOverlay_.clear();
    for (const auto& child : commentTableView_->subviews()) {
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
    cleanUps_.push_back(RunLoop::main().after(kOverlayDuration, [self] {
        if (auto s = self.lock()) s->delaySelector();
    }));
}

void MediaDetailViewController::closeOverlay() {
    commentTableView_->setScrollEnabled(true);
    for (const auto& weak : hiddenByOverlay_) {
        if (auto child = weak.lock()) child->setHidden(false);
    }
    hiddenByOverlay_.clear();
    commentTableView_->setBackgroundColor(Color::colorWithPatternImage(Image::named("background.png")));
    isChange_ = true;
    if (openOverlay_ == spotTextView_ && spotTextView_) {
        spotTextView_->setFrame(textOverlayAnchor(3, 114));
    } else if (openOverlay_ == featureTextView_ && featureTextView_) {
        featureTextView_->setFrame(textOverlayAnchor(2, 75));
    } else if (openOverlay_) {
        openOverlay_->setFrame(commentListStartFrame());
        openOverlay_->setHidden(false);
    }
    openOverlay_.reset();
    if (naviVew_) naviVew_->removeFromSuperview();
    std::weak_ptr<MediaDetailViewController> self = sharedAs<MediaDetailViewController>();
    cleanUps_.push_back(RunLoop::main().after(kOverlayDuration, [self] {
        if (auto s = self.lock()) s->delaySelector();
    }));
}

void MediaDetailViewController::delaySelector() {
    // Timers that fired are dropped; pending ones stay.
    std::erase_if(cleanUps_, [](const Timer& t) { return !t.isActive(); });
    if (!isChange_) return;  // an overlay opened again meanwhile
    if (spotTextView_) spotTextView_->removeFromSuperview();
    if (featureTextView_) featureTextView_->removeFromSuperview();
    if (commentListViewController_ && commentListViewController_->isViewLoaded()) {
        commentListViewController_->view()->removeFromSuperview();
    }
    if (naviVew_) naviVew_->removeFromSuperview();
    if (isStillsBack_) {
        reloadUnlessOverlay();
        isStillsBack_ = false;
    }
}
