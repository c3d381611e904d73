// A download list row: its views, the binding to the live task, the drawing
// per state, the command button, the touches and the local play.
#include "download/DownloadTableViewCell.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Service/KelvaroMediaMovie.h"
#include "Service/KelvaroMediaTV.h"
#include "Service/HistoryData.h"
#include "Service/KelvaroMediaVariety.h"
#include "core/HistorySqliteOperation.h"
#include "core/KelvaroStat.h"
#include "core/KelvaroUtility.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormat.h"
#include "platform/image/Image.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Button.h"
#include "platform/ui/GestureRecognizer.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"
#include "playback/KelvaroPlayerViewController.h"
#include "ui/common/ViewOwnerLookup.h"

using namespace platform;

namespace {
// A row looks its task up in the manager by hash id, registers itself as the task's delegate and
// draws from the task's live figures. Drawing has two triggers: downloadStateChange redraws text,
// bar and button for a new state, and a repeating timer calls incrementBar to move the size text
// and the bar in between. Taps go the other way: the button pauses, continues or plays according
// to the state, and a touch on the row tries local play. initCell has to run before the row shows
// anything, and it may run again with another task when the row is reused.
constexpr double kBarX = 10, kBarY = 35, kBarHeight = 11;
// Each bar ends where the button begins: 10 + 249 = 259 in the wide layout and 10 + 215 = 225 in
// the narrow one. Change a bar width and its button position together.
constexpr double kWideBar = 249, kNarrowBar = 215;
constexpr double kButtonWideX = 259, kButtonNarrowX = 225, kButtonWidth = 60;

// A fraction for the bar: 0 for a missing or broken figure, at most 1.
double barFraction(float percent) {
    // The finite test comes first because a NaN would pass the comparison with 0 and reach the
    // frame width. A figure of 1.3 gives 1, so the fill cannot run past its base.
    if (!std::isfinite(percent) || percent <= 0) return 0;
    return std::min(1.0, static_cast<double>(percent));
}

// A pattern with a single placeholder may leave b at its default, since printf ignores surplus
// arguments. Longer results are cut at 127 bytes.
std::string format(const char* pattern, double a, double b = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b);
    return text;
}

// Builds the media record for the player from the task's own fields. The type selects the class: a
// movie also carries pUrl as its plk, "tv" and "cartoon" share one class, and any other type, an
// empty one included, becomes a variety record.
std::shared_ptr<KelvaroMediaCommon> bareRecord(const DownloadMediaWrap& task) {
    std::shared_ptr<KelvaroMediaCommon> record;
    if (task.mediaType() == "movie") {
        auto movie = std::make_shared<KelvaroMediaMovie>();
        movie->setPlk(task.pUrl());
        record = movie;
    } else if (task.mediaType() == "tv" || task.mediaType() == "cartoon") {
        record = std::make_shared<KelvaroMediaTV>();
    } else {
        record = std::make_shared<KelvaroMediaVariety>();
    }
    record->setName(task.mediaName());
    record->setMid(task.mediaID());
    record->setMtype(task.mediaType());
    return record;
}
}  // namespace

std::shared_ptr<DownloadTableViewCell> DownloadTableViewCell::create(TableViewCellStyle style,
                                                                     const std::string& reuseIdentifier,
                                                                     std::shared_ptr<DownloadManager> manager) {
    // The views are built after construction because buildViews needs a weak reference to the
    // cell, and that requires a shared_ptr that already owns it.
    std::shared_ptr<DownloadTableViewCell> cell(new DownloadTableViewCell(style, reuseIdentifier, std::move(manager)));
    cell->buildViews();
    return cell;
}

DownloadTableViewCell::DownloadTableViewCell(TableViewCellStyle style, const std::string& reuseIdentifier,
                                             std::shared_ptr<DownloadManager> manager)
    : TableViewCell(style, reuseIdentifier), manager_(std::move(manager)) {}

DownloadTableViewCell::~DownloadTableViewCell() {
    // The task must not keep pointing at a row that is gone.
    if (mediaWrap_) mediaWrap_->setDelegate({});
}

void DownloadTableViewCell::buildViews() {
    const double width = frame().width();
    nameLabel_ = std::make_shared<Label>(Rect{10, 15, width - 70, 18});
    nameLabel_->setTextAlignment(TextAlignment::Left);
    nameLabel_->setFont(Font::systemFontOfSize(15));
    nameLabel_->setTextColor(Color::colorWithWhiteAlpha(0.296875, 1));
    nameLabel_->setLineBreakMode(LineBreakMode::MiddleTruncation);
    nameLabel_->setBackgroundColor(Color::clearColor());

    sizeLabel_ = std::make_shared<Label>(Rect{10, 50, width - 150, 12});
    sizeLabel_->setTextAlignment(TextAlignment::Left);
    sizeLabel_->setFont(Font::systemFontOfSize(10));
    sizeLabel_->setTextColor(Color::colorWithWhiteAlpha(0.46875, 1));
    sizeLabel_->setBackgroundColor(Color::clearColor());

    processBaseView_ = std::make_shared<ImageView>(Image::named("downloadProcessBase"));
    processBaseView_->setFrame({kBarX, kBarY, kWideBar, kBarHeight});
    processView_ = std::make_shared<ImageView>(Image::named("downloadProcess"));
    // The fill starts with no width and is one point lower than its base. As a subview of the base
    // it is hidden together with it and placed in its coordinates.
    processView_->setFrame({0, 0, 0, kBarHeight - 1});
    processBaseView_->addSubview(processView_);

    cmdButton_ = std::make_shared<Button>(Rect{kButtonWideX, 0, kButtonWidth, kRowHeight}, ButtonType::Custom);
    // The cell owns the button and the button owns this handler, so a strong reference here would
    // form a cycle and the cell would never be freed.
    std::weak_ptr<DownloadTableViewCell> weak = sharedAs<DownloadTableViewCell>();
    cmdButton_->addTargetActionForControlEvents(weak, [weak](const std::shared_ptr<Control>&) {
        if (auto self = weak.lock()) self->ClickCmdButton();
    }, ControlEventTouchUpInside);
    // The title holds a word for the state but is never meant to be seen: its colour is clear in
    // both control states and its label is hidden. The visible part is the background image.
    cmdButton_->setTitleColorForState(Color::clearColor(), ControlStateNormal);
    cmdButton_->setTitleColorForState(Color::clearColor(), ControlStateHighlighted);
    cmdButton_->titleLabel()->setHidden(true);
    cmdButton_->setBackgroundColor(Color::clearColor());

    contentView()->addSubview(nameLabel_);
    contentView()->addSubview(sizeLabel_);
    contentView()->addSubview(processBaseView_);
    contentView()->addSubview(cmdButton_);
}

// ---------------------------------------------------------------- binding

void DownloadTableViewCell::unbind() {
    if (!mediaWrap_) return;
    // Another row may have been bound to the same task since and be its delegate now; clearing
    // without this test would cut that row off from state changes.
    if (mediaWrap_->delegate().get() == this) mediaWrap_->setDelegate({});
    mediaWrap_.reset();
}

void DownloadTableViewCell::clearRow() {
    nameLabel_->setText("");
    sizeLabel_->setText("");
    mSize_ = 0;
    for (unsigned state : {ControlStateNormal, ControlStateHighlighted}) {
        cmdButton_->setBackgroundImageForState(nullptr, state);
        cmdButton_->setTitleForState(std::nullopt, state);
    }
    processBaseView_->setHidden(true);
    // Uses whatever mediaWrap_ holds at this moment. initCell has already put the new task there,
    // so the fill takes the new fraction, or no width when no task was found.
    setFillFromPercent();
}

void DownloadTableViewCell::initCell(const std::string& hashId) {
    auto task = manager_ ? manager_->getMediaObjFromWrapList(hashId) : nullptr;
    // The old task is released before the pointer is overwritten, while it can still be reached.
    // Binding the same task again skips this and keeps its delegate.
    if (task != mediaWrap_) unbind();
    mediaWrap_ = task;
    // A reused row shows nothing of the task it showed before.
    clearRow();
    if (!mediaWrap_) {
        // Without a task there is nothing to refresh, so the timer of the earlier binding must not
        // go on ticking.
        refreshTimer_.cancel();
        return;
    }
    mediaWrap_->setDelegate(std::static_pointer_cast<DownloadMediaDelegate>(sharedAs<DownloadTableViewCell>()));
    nameLabel_->setText(mediaWrap_->mediaName());
    const float size = mediaWrap_->mediaSize();
    // Has to be set before downloadStateChange, which prints it as the total. An unknown, negative
    // or broken size shows as 0M.
    mSize_ = std::isfinite(size) && size > 0 ? static_cast<float>(size / kBytesPerMB) : 0;
    downloadStateChange();
    // One timer per row, also when the row is bound again.
    std::weak_ptr<DownloadTableViewCell> weak = sharedAs<DownloadTableViewCell>();
    refreshTimer_ = RunLoop::main().every(kRefreshSeconds, [weak] {
        if (auto self = weak.lock()) self->incrementBar();
    });
    setFillFromPercent();
}

// ---------------------------------------------------------------- drawing

const char* DownloadTableViewCell::failureText(DownloadFailure failure) {
    // None and a value outside the enum both give null, which makes sizeAndStatusText fall back to
    // its general failure text.
    switch (failure) {
        case DownloadFailure::None: return nullptr;
        case DownloadFailure::ConnectionLost: return "网络连接失败";
        case DownloadFailure::TimedOut: return "网络连接超时";
        case DownloadFailure::Refused: return "服务器拒绝下载";
        case DownloadFailure::EmptyPlaylist: return "播放列表为空";
        case DownloadFailure::PlaylistTooLarge: return "播放列表过大";
        case DownloadFailure::UnsafeName: return "文件名无效";
        case DownloadFailure::DiskFull: return "磁盘空间不足";
        case DownloadFailure::FileError: return "文件写入失败";
    }
    return nullptr;
}

std::string DownloadTableViewCell::sizeAndStatusText(int state, float downloadedBytes, float totalMB,
                                                     DownloadFailure failure) {
    // With 12.5 MB loaded of 300, a paused task reads "12.50M/300M - 暂停中..." and a completed one
    // "300M - 完成". The total is rounded to whole megabytes, and a loaded size that is not finite
    // counts as 0. A state without a case gives an empty text.
    const double d = std::isfinite(downloadedBytes) ? downloadedBytes / kBytesPerMB : 0;
    const double t = totalMB;
    // A known reason takes the place of "下载失败", so that it fits the line
    // beside the sizes of a whole movie.
    if (state == DownloadStateFailed)
        if (const char* why = failureText(failure)) return format("%.2fM/%.fM - ", d, t) + why;
    switch (state) {
        case DownloadStateDownloading: return format("%.2fM/%.fM - 下载中...", d, t);
        case DownloadStatePaused: return format("%.2fM/%.fM - 暂停中...", d, t);
        case DownloadStateWaiting: return format("%.2fM/%.fM - 正在等待...", d, t);
        case DownloadStateCompleted: return format("%.fM - 完成", t);
        case DownloadStateFailed: return format("%.2fM/%.fM - 下载失败", d, t);
        default: return "";
    }
}

void DownloadTableViewCell::downloadStateChange() {
    if (!mediaWrap_) return;
    const int state = mediaWrap_->downloadState();
    struct Look {
        bool bar;
        const char* normal;
        const char* pressed;
        const char* title;
    };
    // The images show what a tap will do, not what the task is doing: downloading and waiting
    // share the pause images because ClickCmdButton pauses both, and paused shows the continue
    // images. A failure that cannot be continued gets no image, and its tap does nothing.
    Look look{false, nullptr, nullptr, nullptr};
    switch (state) {
        case DownloadStateDownloading: look = {true, "download_Pause", "download_PausePress", "下载"}; break;
        case DownloadStatePaused: look = {true, "download_Cmd", "download_CmdPress", "暂停"}; break;
        case DownloadStateWaiting: look = {false, "download_Pause", "download_PausePress", "等待"}; break;
        case DownloadStateCompleted: look = {false, "download_StartPlay", "download_StartPlayPress", "完成"}; break;
        case DownloadStateFailed:
            // A failure of the transfer or the disk can be continued, as a pause can.
            if (mediaWrap_->canContinueAfterFailure()) look = {false, "download_Cmd", "download_CmdPress", "失败"};
            else look = {false, nullptr, nullptr, "失败"};
            break;
        // An unknown state changes nothing, so after initCell the row stays as clearRow left it,
        // with the name added.
        default: return;
    }
    refreshSizeAndStatus();
    processBaseView_->setHidden(!look.bar);
    // Without the bar the line takes the bar's place.
    sizeLabel_->setFrame({10, look.bar ? 50.0 : 35.0, frame().width() - 150, 12});
    cmdButton_->setBackgroundImageForState(look.normal ? Image::named(look.normal) : nullptr, ControlStateNormal);
    cmdButton_->setBackgroundImageForState(look.pressed ? Image::named(look.pressed) : nullptr, ControlStateHighlighted);
    cmdButton_->setTitleForState(look.title, ControlStateNormal);
    cmdButton_->setTitleForState(look.title, ControlStateHighlighted);
}

void DownloadTableViewCell::refreshSizeAndStatus() {
    if (!mediaWrap_) return;
    // The text takes the loaded bytes from tempDownloadSize while the bar follows downloadPercent,
    // so the two are separate figures of the task and need not agree exactly.
    sizeLabel_->setText(
        sizeAndStatusText(mediaWrap_->downloadState(), mediaWrap_->tempDownloadSize(), mSize_, mediaWrap_->failure()));
}

void DownloadTableViewCell::incrementBar() {
    // A fraction above 1 stops the periodic drawing, while exactly 1 is still drawn. A NaN passes
    // this test and is turned into an empty bar by barFraction.
    if (!mediaWrap_ || mediaWrap_->downloadPercent() > 1) return;
    refreshSizeAndStatus();
    setFillFromPercent();
}

void DownloadTableViewCell::setFillFromPercent() {
    const double fraction = mediaWrap_ ? barFraction(mediaWrap_->downloadPercent()) : 0;
    // The width is derived from the base's present frame: half done gives 124.5 points on the wide
    // bar and 107.5 on the narrow one. Whoever resizes the base must call this afterwards, as
    // layoutBar does.
    const Rect bar = processBaseView_->frame();
    processView_->setFrame({0, 0, bar.width() * fraction, bar.height() - 1});
}

void DownloadTableViewCell::layoutBar(double barWidth, double buttonX) {
    processBaseView_->setFrame({kBarX, kBarY, barWidth, kBarHeight});
    setFillFromPercent();
    cmdButton_->setFrame({buttonX, 0, kButtonWidth, kRowHeight});
}

void DownloadTableViewCell::layoutSubviews1() { layoutBar(kNarrowBar, kButtonNarrowX); }
void DownloadTableViewCell::layoutSubviews2() { layoutBar(kWideBar, kButtonWideX); }

void DownloadTableViewCell::setEditingAnimated(bool editing, bool animated) {
    // The base class switches its mode first, then the bar is narrowed or widened to fit. The new
    // frames are set directly; animated goes to the base class alone.
    TableViewCell::setEditingAnimated(editing, animated);
    if (editing)
        layoutSubviews1();
    else
        layoutSubviews2();
}

// ---------------------------------------------------------------- commands

void DownloadTableViewCell::ClickCmdButton() {
    if (!mediaWrap_ || !manager_) return;
    switch (mediaWrap_->downloadState()) {
        case DownloadStateDownloading: manager_->pauseDownloadTask(mediaWrap_); break;
        case DownloadStateFailed:
            if (mediaWrap_->canContinueAfterFailure()) continueTask();
            break;
        case DownloadStatePaused: continueTask(); break;
        // A waiting task has no transfer to stop, so setting its state is enough and the manager's
        // pause is not called.
        case DownloadStateWaiting: mediaWrap_->setMediaDownloadState(DownloadStatePaused); break;
        case DownloadStateCompleted:
            // The stored state can say completed although the files have since gone from the
            // folder, so they are checked at the tap, and the message appears in place of a
            // player.
            if (mediaWrap_->isM3u8DownloadComplete()) {
                removeWindowGestures();
                playLocalMedia();
            } else {
                std::make_shared<AlertView>("", kDeletedMessage, std::weak_ptr<AlertViewDelegate>(), "确定")->show();
            }
            break;
        default: break;
    }
}

// Continues a paused task, or a failed one that may be continued: at once,
// or waiting behind the running task; on the mobile network after its alert.
void DownloadTableViewCell::continueTask() {
    if (KelvaroUtility::getNetWorkStatus() == 1) {
        // The row is the alert's delegate, so the chosen button comes back through
        // alertViewClickedButtonAtIndex, which compares titles. The texts must therefore stay the
        // manager's constants.
        auto self = std::static_pointer_cast<AlertViewDelegate>(sharedAs<DownloadTableViewCell>());
        if (KelvaroUtility::getplistdataWithkey(KelvaroUtility::kUserSettingFile, KelvaroUtility::kAllowKey))
            std::make_shared<AlertView>("", DownloadManager::kWiFiOnlyNotice, self, "确定")->show();
        else
            std::make_shared<AlertView>("", DownloadManager::kMobileNetworkQuestion, self, DownloadManager::kContinueButton,
                                        std::vector<std::string>{DownloadManager::kPauseButton})
                ->show();
    }
    continueTask(mediaWrap_);
}

// Taking the task as a parameter lets netChangedContinueOperation use the same rule for tasks that
// no row shows. It relies on manager_ being set, which its callers check.
void DownloadTableViewCell::continueTask(const std::shared_ptr<DownloadMediaWrap>& task) {
    // One task runs at a time: with another one running this one waits.
    if (manager_->getDownloadingTask())
        task->setMediaDownloadState(DownloadStateWaiting);
    else
        manager_->startDownloadingCmd(task);
}

void DownloadTableViewCell::netChangedStopOperation(const std::vector<std::shared_ptr<DownloadMediaWrap>>& tasks) {
    if (!manager_) return;
    // The waiting ones first, so that the pause hands the turn to none of them.
    for (const auto& task : tasks)
        if (task && task->downloadState() == DownloadStateWaiting) task->setMediaDownloadState(DownloadStatePaused);
    // With A downloading and B waiting, B is already paused when A stops here, so both end up
    // paused. Null entries are skipped in both passes.
    for (const auto& task : tasks)
        if (task && task->downloadState() == DownloadStateDownloading) manager_->pauseDownloadTask(task);
}

void DownloadTableViewCell::netChangedContinueOperation(const std::vector<std::shared_ptr<DownloadMediaWrap>>& tasks) {
    if (!manager_) return;
    bool first = true;
    for (const auto& task : tasks) {
        // Skipped entries leave first untouched, so the turn goes to the first paused task in list
        // order. Of three paused tasks with none running, the first starts and the other two wait;
        // if another task is running, all three wait.
        if (!task || task->downloadState() != DownloadStatePaused) continue;
        if (first)
            continueTask(task);
        else
            task->setMediaDownloadState(DownloadStateWaiting);
        first = false;
    }
}

bool DownloadTableViewCell::saveHistoryUrl(const DownloadMediaWrap& task, const std::string& url) {
    // A history row that exists is left alone, because saving again would put its play position
    // back to "0.0". False therefore also means that nothing needed saving.
    if (task.hashId().empty() || HistorySqliteOperation::FindPlayPosition(task.hashId())) return false;
    auto data = std::make_shared<HistoryData>();
    data->mid = task.mediaID();
    data->mediaName = task.mediaName();
    data->hashId = task.hashId();
    data->plk = task.pUrl();
    data->purl = url;
    data->startPlayTime = DateFormat::format(now());
    data->playPositionTime = "0.0";
    return HistorySqliteOperation::SaveHistory(data);
}

void DownloadTableViewCell::alertViewClickedButtonAtIndex(AlertView& alert, int index) {
    if (!manager_) return;
    // The answer is recognised by its title, so the order of the buttons does not matter. An index
    // without a title gives an empty text instead of an error.
    const std::string title = alert.buttonTitleAtIndex(index).value_or("");
    if (title == DownloadManager::kContinueButton)
        manager_->applicationWillEnterForegroundcontinueDownload();
    else if (title == DownloadManager::kPauseButton)
        manager_->applicationDidEnterBackgroundBlockDownload();
}

void DownloadTableViewCell::removeWindowGestures() {
    auto w = window();
    if (!w) return;
    // The list is held in a local variable because each removal changes the window's own list
    // while the loop runs.
    const auto recognizers = w->gestureRecognizers();
    for (const auto& recognizer : recognizers) w->removeGestureRecognizer(recognizer);
}

// ---------------------------------------------------------------- touches

void DownloadTableViewCell::touchesBegan(const std::vector<Touch>&) {
    // Kept so that touchesCancelled and touchesEnded can put the row's usual background back after
    // the pressed colour.
    tempBackgroundView_ = backgroundView();
    auto pressed = std::make_shared<View>(bounds());
    pressed->setBackgroundColor(Color(0.828125, 0.8125, 0.79296875, 1));
    setBackgroundView(pressed);
}

void DownloadTableViewCell::touchesCancelled(const std::vector<Touch>&) { setBackgroundView(tempBackgroundView_); }

void DownloadTableViewCell::touchesEnded(const std::vector<Touch>&) {
    // Restored before anything else, since the returns below would otherwise leave the row in its
    // pressed colour.
    setBackgroundView(tempBackgroundView_);
    if (!mediaWrap_) return;
    if (mediaWrap_->downloadState() == DownloadStateCompleted) {
        if (!mediaWrap_->isM3u8DownloadComplete()) {
            std::make_shared<AlertView>("", kDeletedMessage, std::weak_ptr<AlertViewDelegate>(), "确定")->show();
            return;
        }
        removeWindowGestures();
    }
    // States other than completed come here too: playLocalMedia decides for itself whether enough
    // of an unfinished download is there to play.
    playLocalMedia();
}

// ---------------------------------------------------------------- local play

void DownloadTableViewCell::playLocalMedia() {
    if (!mediaWrap_ || !manager_) return;
    const float total = mediaWrap_->mediaSize();
    // The percentage serves the usage report: 300 loaded of 400 gives 75, and an unknown total
    // gives 0.
    const double percent = total > 0 ? mediaWrap_->downloadSize() / total * 100.0 : 0;
    // Converting a double that does not fit an int is undefined, so the value is tested for NaN
    // and infinity and clamped before the cast.
    const int per = std::isfinite(percent) ? static_cast<int>(std::clamp(percent, 0.0, 1e6)) : 0;
    // The file check must hold in every case. An unfinished task also needs at least 10 segments:
    // with 9 it is refused, while a completed one may have fewer.
    const bool playable = mediaWrap_->isM3u8DownloadComplete() &&
                          (mediaWrap_->downTSCount() > 9 || mediaWrap_->downloadState() == DownloadStateCompleted);
    if (!playable) {
        KelvaroStat::reportUserBehaviorLocalPlayStatus(per, false);
        return;
    }
    KelvaroStat::reportUserBehaviorLocalPlayStatus(per, true);
    // The result is kept rather than acted on at once, so that the player is on screen in either
    // case and can show the failure itself.
    const bool serving = manager_->startHttpServer();
    auto player = std::make_shared<KelvaroPlayerViewController>(PlayingContentTypeSingle, std::weak_ptr<BackToChannelViewDelegate>());
    player->setIsLocalVideo(true);
    auto owner = ViewOwnerLookup::firstAvailableUIViewController(*this);
    // A row that is not inside any controller has nothing to present from; the player made above
    // is then simply released.
    if (!owner) return;
    owner->presentModalViewControllerAnimated(player, false);
    // The record and the hash id are set before playMovie or failToLoad, so the player knows which
    // media it has when either one begins.
    player->setMedia(bareRecord(*mediaWrap_));
    player->setCurrentHashID(mediaWrap_->hashId());
    // Without our server (another program holding its port) the address would
    // play whatever that program answers.
    if (serving) player->playMovie(manager_->localPlayAddress(*mediaWrap_));
    else player->failToLoad();
}
