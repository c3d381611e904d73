// The detail screens' shared pieces: header outlets and fill, overlays, bar
// buttons, player and picker, download request and the task-added banner.
#include "detail/MediaDetailParts.h"

#include <algorithm>

#include "Service/KelvaroDownloadItem.h"
#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroService.h"
#include "Service/MediaInfo.h"
#include "core/DownloadManagerPort.h"
#include "core/KelvaroUtility.h"
#include "detail/SeriesPickerViewController.h"
#include "detail/UIStillsWallViewController.h"
#include "download/DownloadManager.h"
#include "download/DownloadViewController.h"
#include "platform/image/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/ViewController.h"
#include "playback/KelvaroPlayerViewController.h"

using namespace platform;

namespace {
constexpr double kVarietyDirectorWidening = 200;

// The one slot sits inside a function, so it is built on first use and shared by both screens. It
// holds the manager weakly: storing it here does not keep it alive, and a reader has to lock it
// and cope with null.
std::weak_ptr<DownloadManagerPort>& managerSlot() {
    static std::weak_ptr<DownloadManagerPort> manager;
    return manager;
}

// Moves a laid-out view from its old parent into a table cell. The cell takes the view's size at
// the origin: content of 320 by 200 at (0, 60) gives a cell frame of (0, 0, 320, 200). The
// caller's shared pointer keeps the view alive while it has no parent.
std::shared_ptr<TableViewCell> cellAround(const std::shared_ptr<View>& content, std::shared_ptr<TableViewCell> cell) {
    content->removeFromSuperview();
    cell->setFrame(Rect(Point{}, content->frame().size));
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    cell->contentView()->addSubview(content);
    return cell;
}
}  // namespace

// Call it once the outlets are bound, since each piece is skipped when its outlet is null. Without
// downloadCountContent no banner cell is made, and the banner methods below then leave the table's
// header alone.
void MediaDetailParts::takeLayoutPieces(std::shared_ptr<TableViewCell> headerCell, std::weak_ptr<const void> owner,
                                        Control::Action openDownloads) {
    if (detailheaderContent) detailheaderCell = cellAround(detailheaderContent, std::move(headerCell));
    if (downloadCountContent) {
        downloadCountCell = cellAround(downloadCountContent,
                                       std::make_shared<TableViewCell>(TableViewCellStyle::Default, "downloadCount"));
    }
    // The banner's one control opens the download list.
    if (downloadCheckButton) {
        downloadCheckButton->addTargetActionForControlEvents(std::move(owner), std::move(openDownloads),
                                                             ControlEventTouchUpInside);
    }
    // The member still owns the cover after this, so showCover can put it back on the page later.
    if (coverImage) coverImage->removeFromSuperview();
}

// Releases only the header's labels and images. Their users test each pointer before touching it,
// so a record or picture arriving afterwards finds nothing to fill. The banner's outlets and the
// two cells stay.
void MediaDetailParts::dropHeaderOutlets() {
    director.reset();
    actor.reset();
    karmaInt.reset();
    karmaFloat.reset();
    votenum.reset();
    rinfo.reset();
    cates.reset();
    mediaImage.reset();
    stars.reset();
    imageBg.reset();
    splitImage.reset();
    coverImage.reset();
}

// Touches go off before the cover is looked up, so the page is blocked even without a cover. Of
// the methods here only loadPoster turns them on again, so a screen that calls this has to reach
// that call or restore touches itself.
void MediaDetailParts::showCover(View& page) {
    page.setUserInteractionEnabled(false);
    if (!coverImage) return;
    page.addSubview(coverImage);
    coverImage->setUserInteractionEnabled(false);
    page.bringSubviewToFront(coverImage);
    // The overlay is created on first use and reused for later loads; a second one would stack on
    // the same cover.
    if (!coverHUD) {
        coverHUD = std::make_shared<ProgressHUD>(*coverImage);
        coverImage->addSubview(coverHUD);
    }
    coverHUD->show(true);
}

// Stops the overlay only. The cover stays on the page until showRecordTexts removes it, and
// touches stay off until loadPoster.
void MediaDetailParts::hideCoverProgress() {
    if (coverHUD) coverHUD->hide(true);
}

void MediaDetailParts::showDefaultPoster() {
    if (mediaImage) mediaImage->setImage(Image::named("D0_media_default.png"));
}

// Fills whichever outlets exist. A missing value becomes empty text, so a label never keeps the
// text of an earlier record; the rating labels and the stars are the exception and change only for
// a usable value.
void MediaDetailParts::showRecordTexts(const KelvaroMediaCommon& media, ViewController& screen) {
    if (media.mtype() == "variety") {
        if (imageBg) imageBg->setImage(Image::named("D0_variety_bg.png"));
        if (director) {
            // A missing compere and an empty one are treated alike, and both show kNoText, whereas
            // a missing director in the other branch leaves the label blank.
            const std::string compere = media.compere().value_or("");
            director->setText(compere.empty() ? kNoText : compere);
            Rect f = director->frame();
            director->setFrame(Rect(f.x(), f.y(), f.width() + kVarietyDirectorWidening, f.height()));
        }
        if (actor) actor->setText("");
    } else {
        if (director) director->setText(media.director().value_or(""));
        if (actor) actor->setText(media.lactor().value_or(""));
    }
    if (coverImage) coverImage->removeFromSuperview();
    screen.setTitle(media.name().value_or(""));
    if (cates) cates->setText(media.cates().value_or(""));
    if (rinfo) rinfo->setText(media.rinfo().value_or(""));
    if (votenum) votenum->setText(media.votenum().value_or(""));

    // Exactly one "." splits the rating into its two labels.
    const std::string karma = media.karma().value_or("");
    const size_t dot = karma.find('.');
    // The second search starts just past the first dot. "8.5" gives "8" and ".5", while "8" and
    // "8.5.1" leave both labels as they were. Both labels must exist, so half a rating is never
    // shown.
    if (dot != std::string::npos && karma.find('.', dot + 1) == std::string::npos && karmaInt && karmaFloat) {
        karmaInt->setText(karma.substr(0, dot));
        karmaFloat->setText("." + karma.substr(dot + 1));
    }
    // The integer the text starts with, as the service's numbers are read.
    const int count = value::intValue(Value(media.stars().value_or("")));
    // Only 0 to 5 has a picture here: "4" picks D0_star4.png, and a count outside that range
    // leaves the present image.
    if (count >= 0 && count <= 5 && stars) stars->setImage(Image::named("D0_star" + std::to_string(count) + ".png"));
}

void MediaDetailParts::loadPoster(const KelvaroMediaCommon& media, View& page, std::weak_ptr<const void> owner,
                                  std::function<void()> loaded, std::function<void()> done) {
    // This comes before the poster check so that the page becomes usable even when there is no
    // poster view. In that case neither callback runs.
    page.setUserInteractionEnabled(true);
    if (!mediaImage) return;
    if (!posterHUD) {
        posterHUD = std::make_shared<ProgressHUD>(*mediaImage);
        mediaImage->addSubview(posterHUD);
    }
    posterHUD->show(true);
    // The frame is taken at the time of the call. The callback keeps this origin and width and
    // changes only the height.
    const Rect start = mediaImage->frame();
    mediaImage->setImageWithURLPlaceholderImageSuccessFailure(
        media.picture().value_or(""), nullptr,
        [this, owner, start, loaded, done](const std::shared_ptr<Image>& image) {
            // The callback holds `this` without owning it and takes the owner's life as the sign
            // that these parts still exist. Pass the object that owns them.
            if (owner.expired()) return;
            // A picture without width has no height to take.
            const Size size = image ? image->size() : Size{};
            // Keeps the picture's proportions at the poster's width: a 200 by 300 picture in a
            // poster 100 wide gives a height of 150.
            const double height = size.width > 0 ? size.height / size.width * start.width() : 0;
            if (height > 0 && mediaImage) {
                mediaImage->setFrame(Rect(start.x(), start.y(), start.width(), height));
                // The overlay lies inside the poster, so its frame starts at zero and not at the
                // poster's own origin.
                if (posterHUD) posterHUD->setFrame(Rect(0, 0, start.width(), height));
                // On success `done` runs first and `loaded` second, both with the poster's new
                // frame in place. A picture that yields no height runs neither.
                done();
                loaded();
            }
        },
        [owner, done](const std::string&) {
            if (!owner.expired()) done();
        });
}

// --- watch and download

void MediaDetailParts::setDownloadManager(std::weak_ptr<DownloadManagerPort> manager) { managerSlot() = std::move(manager); }

// Gives null when no manager was set or it has since gone. The returned pointer keeps the manager
// alive for as long as the caller holds it.
std::shared_ptr<DownloadManagerPort> MediaDetailParts::downloadManager() { return managerSlot().lock(); }

// Decides by the record's type text and not by its class, so callers that need movie fields also
// cast and test the result.
bool MediaDetailParts::isMovie(const std::shared_ptr<KelvaroMediaCommon>& media) {
    return media && media->mtype() == "movie";
}

void MediaDetailParts::showRightNavgationButtons(ViewController& screen, const std::shared_ptr<KelvaroMediaCommon>& media,
                                                 std::weak_ptr<const void> owner, Control::Action downloadAction,
                                                 Control::Action watchAction) {
    // Without a record the bar keeps the buttons it has.
    if (!media) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(media);
    auto manager = downloadManager();
    // Every part must hold, so a series, or a movie while no manager is set, gets the enabled
    // download button.
    const bool downloaded = isMovie(media) && movie && manager && manager->isMovieDownload(movie->hashid().value_or(""));
    auto download = KelvaroUtility::createDefaultNavBlackButtonWithTitleTargetSelector(downloaded ? "已下载" : "下载", owner,
                                                                                      std::move(downloadAction));
    download->setFrame({0, 8, download->frame().width(), download->frame().height()});
    auto watch = KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector("观看", owner, std::move(watchAction));
    // Placed from the download button's actual width plus a gap of 3: a download button 60 wide
    // puts this one at x = 63.
    watch->setFrame({download->frame().width() + 3, 8, watch->frame().width(), watch->frame().height()});
    auto holder = std::make_shared<View>(Rect{0, 0, download->frame().width() + watch->frame().width() + 2, 44});
    holder->addSubview(download);
    holder->addSubview(watch);
    screen.navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(holder));
    // The action is attached in both cases; disabling the button is what keeps a listed movie from
    // being requested again here.
    download->setEnabled(!downloaded);
    if (downloaded) download->setTitleColorForState(Color(0.64453125, 0.64453125, 0.64453125, 1.0), ControlStateNormal);
}

// The movie must not be null. The player is presented first, then given the hash id and the
// record, and only then told to play.
void MediaDetailParts::playMovie(ViewController& screen, const std::shared_ptr<KelvaroMediaMovie>& movie,
                                 std::weak_ptr<BackToChannelViewDelegate> back) {
    auto player = std::make_shared<KelvaroPlayerViewController>(PlayingContentTypeSingle, std::move(back));
    screen.presentModalViewControllerAnimated(player, false);
    player->setCurrentHashID(movie->hashid());
    player->setMedia(movie);
    // A missing `purl` and an empty one both fall through to the play link. Inside the branch the
    // value is known to exist, so it can be dereferenced.
    if (!movie->purl().value_or("").empty()) {
        player->playMovie(*movie->purl());
    } else {
        player->playMediaViaPlkAndSetCurrentHashId(movie->plk().value_or(""), movie->hashid());
    }
}

// The record must not be null. One picker serves both uses, and `download` switches it from
// watching to downloading.
void MediaDetailParts::pushSeriesPicker(ViewController& screen, const std::shared_ptr<KelvaroMediaCommon>& media,
                                        std::weak_ptr<BackToChannelViewDelegate> back, bool download) {
    auto picker = std::make_shared<SeriesPickerViewController>(downloadManager());
    picker->setBackToChannelViewDelegate(std::move(back));
    if (download) picker->setIsDownload(true);
    picker->setTitle(media->name().value_or(""));
    picker->setLeftTitle("返回");
    if (auto navigation = screen.navigationController()) navigation->pushViewControllerAnimated(picker, true);
    picker->setMediaCommon(media);
    // Last on purpose: the record and the download flag are already set when loading starts.
    picker->loadSeries();
}

// Nothing is returned here; the delegate is passed along for the answer. A download then continues
// with mediaInfoFor, which turns the item into a request, and addDownloadTask, which hands that to
// the manager.
void MediaDetailParts::requestDownloadItem(const KelvaroMediaMovie& movie,
                                           const std::shared_ptr<DownloadProviderProtocol>& delegate) {
    KelvaroService::defaultKelvaroService()->getDownloadItemWithDelegate(
        KelvaroUtility::addressWithMac(movie.durl().value_or("")), delegate);
}

std::shared_ptr<MediaInfo> MediaDetailParts::mediaInfoFor(const std::shared_ptr<KelvaroMediaCommon>& media,
                                                          const std::shared_ptr<KelvaroDownloadItem>& item) {
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(media);
    // A size of -1 stands for no size, while 0 passes. The check for an empty address list also
    // guards the front() below.
    if (!item || item->size() == -1 || item->urls().empty() || !movie) return nullptr;
    auto info = std::make_shared<MediaInfo>();
    info->setHashid(movie->hashid());
    info->setMovieid(movie->movieid());
    info->setMedianame(movie->name());
    info->setMediaType(movie->mtype());
    info->setImageUrl(movie->picture());
    info->setMediaSize(item->size());
    info->setPUrl(movie->purl());
    // Only the first address is used, even when the item lists several.
    info->setDownloadUrl(item->urls().front());
    return info;
}

// False means there is no manager or it refused the task, and the new-task count then stays as it
// was. After an accepted task a count of 3 becomes 4.
bool MediaDetailParts::addDownloadTask(const std::shared_ptr<MediaInfo>& info) {
    auto manager = downloadManager();
    if (!manager || !manager->AddDownloadTask(info)) return false;
    manager->SetNewTaskCountValue(manager->newTaskCount() + 1);
    return true;
}

void MediaDetailParts::openDownloadManger(ViewController& screen) {
    auto manager = downloadManager();
    // The cast gives null when the port is not a DownloadManager. The list's records therefore
    // come from the port itself, three lines down.
    auto list = std::make_shared<DownloadViewController>(std::dynamic_pointer_cast<DownloadManager>(manager));
    list->setLeftTitle("返回");
    list->setTitle(DownloadViewController::kTitle);
    if (manager) list->setDownloadRecoders(manager->mediaWrapList());
    if (auto navigation = screen.navigationController()) navigation->pushViewControllerAnimated(list, true);
    // Opening the list marks the new tasks as seen, so the count starts again from zero.
    if (manager) manager->SetNewTaskCountValue(0);
}

// --- stills

std::optional<int> MediaDetailParts::readStillsPage(const std::optional<Value>& page, std::vector<std::string>& small,
                                                    std::vector<std::string>& big) {
    // A page of the wrong shape leaves both lists untouched.
    if (!page || !page->is_object()) return std::nullopt;
    // Stays empty when the page has no "num", which lets the caller tell "no total given" from a
    // total of 0. Pictures are still read in that case.
    std::optional<int> total;
    // A number or the integer a text starts with, held within the integers.
    if (auto num = page->find("num"); num != page->end()) total = value::toInt32(*num).value_or(0);
    // Pictures are appended without clearing, so successive pages add up in the caller's lists.
    if (auto content = page->find("content"); content != page->end() && content->is_array()) {
        for (const auto& entry : *content) {
            if (!entry.is_object()) continue;
            auto middle = entry.find("middle_pic");
            auto large = entry.find("large_pic");
            // Both pictures are checked before either is stored. Of three entries whose second
            // lacks large_pic, two go into each list, and index 1 is the third entry in both.
            if (middle == entry.end() || large == entry.end() || !middle->is_string() || !large->is_string()) continue;
            small.push_back(middle->get<std::string>());
            big.push_back(large->get<std::string>());
        }
    }
    return total;
}

void MediaDetailParts::pushStillsWall(ViewController& screen, const std::shared_ptr<KelvaroMediaCommon>& media,
                                      std::weak_ptr<UIStillsWallViewDataSource> dataSource) {
    // A null record gives the wall an empty name.
    auto wall = UIStillsWallViewController::initWithMediaName(media ? media->name().value_or("") : std::string());
    wall->setDataSource(std::move(dataSource));
    wall->setLeftTitle("返回");
    if (auto navigation = screen.navigationController()) navigation->pushViewControllerAnimated(wall, true);
}

// --- the banner

void MediaDetailParts::refreshViewForDownload(bool justAdded, const std::shared_ptr<KelvaroMediaCommon>& media,
                                              const std::shared_ptr<TableView>& table, View& page) {
    // For anything but a movie the banner state and the table stay as they are.
    if (!isMovie(media)) return;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(media);
    auto manager = downloadManager();
    auto task = manager && movie ? manager->getMediaObjFromWrapList(movie->hashid().value_or("")) : nullptr;
    if (!task) {
        // Only the height is reset here. Taking a shown banner off the table is the work of
        // updateDownloadCountCell.
        headOffSet = 0;
        return;
    }
    // Set before the subviews are moved, because setSubViewsFrame shifts them by this value.
    headOffSet = kBannerHeight;
    if (downloadInfolabel) downloadInfolabel->setText(bannerText(*manager, task));
    if (downloadCountCell && table) {
        downloadCountCell->setFrame({0, 0, 320, kBannerHeight});
        downloadCountCell->removeFromSuperview();
        setSubViewsFrame(true, page, table);
        table->setTableHeaderView(downloadCountCell);
    }
    if (!table) return;
    if (justAdded) {
        downloadCheckCancelControls(table);
        // Read before the scroll to the top below, which would otherwise overwrite the position to
        // return to.
        const Point offset = table->contentOffset();
        // Where the timer will scroll to. With the flag set, an offset of 120 is kept, while 30
        // becomes 50 because returning there would leave part of the banner in sight. With the
        // flag off it is always 50.
        pointBeforeSetDownloadHeader_ =
            bannerTimerRestoresOffset && offset.y > headOffSet ? offset : Point{0, headOffSet};
        table->setContentOffset({0, 0});
    } else {
        table->setContentOffset({0, headOffSet});
    }
}

// The place counts from one, so the third task reads "第3个". The task is matched by pointer and has
// to be in the list: an absent one would get the list's size plus one. Callers fetch it from the
// manager just before.
std::string MediaDetailParts::bannerText(const DownloadManagerPort& manager, const std::shared_ptr<DownloadMediaWrap>& task) {
    const auto list = manager.mediaWrapList();
    const auto at = std::find(list.begin(), list.end(), task);
    return "第" + std::to_string(at - list.begin() + 1) + "个下载任务添加成功!";
}

// The table is held weakly, so the two-second wait does not keep it alive. If it has gone by then,
// handleControlsTimer gets null and does nothing.
void MediaDetailParts::downloadCheckCancelControls(const std::shared_ptr<TableView>& table) {
    std::weak_ptr<TableView> weak = table;
    downloadCheckTimer_ = RunLoop::main().after(2.0, [this, weak] { handleControlsTimer(weak.lock()); });
}

// Scrolls to the point that refreshViewForDownload stored when the task was added.
void MediaDetailParts::handleControlsTimer(const std::shared_ptr<TableView>& table) {
    if (table) table->setContentOffset(pointBeforeSetDownloadHeader_);
}

// Shifts each direct subview of the page by headOffSet, which must already hold the banner's
// height. With 50, a subview at y = 44 goes down to 94 and later back to 44.
void MediaDetailParts::setSubViewsFrame(bool down, View& page, const std::shared_ptr<TableView>& table) {
    for (const auto& subview : page.subviews()) {
        Rect frame = subview->frame();
        subview->setFrame({frame.x(), frame.y() + (down ? headOffSet : -headOffSet), frame.width(), frame.height()});
    }
    if (down) return;
    // Cleared only after the subviews have moved, since the loop needs the old height. A second
    // move up then shifts by zero.
    headOffSet = 0;
    if (table) table->setContentOffset({0, 0});
}

// True only when the banner was taken off in this call. The subviews and headOffSet are not
// touched, so the caller follows up with setSubViewsFrame(false, ...) to close the gap.
bool MediaDetailParts::updateDownloadCountCell(const std::shared_ptr<KelvaroMediaCommon>& media,
                                               const std::shared_ptr<TableView>& table) {
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(media);
    if (!downloadCountCell || !isMovie(media) || !movie) return false;
    auto manager = downloadManager();
    // With no manager the task counts as gone, and the banner is removed.
    auto task = manager ? manager->getMediaObjFromWrapList(movie->hashid().value_or("")) : nullptr;
    if (task) {
        // The text is rebuilt because the task's place changes when tasks before it leave the
        // list.
        if (downloadInfolabel) downloadInfolabel->setText(bannerText(*manager, task));
        return false;
    }
    downloadCountCell->removeFromSuperview();
    if (table) table->setTableHeaderView(nullptr);
    return true;
}
