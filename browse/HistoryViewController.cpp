// The play-history screen: the list and its rows, the relative times, the
// clear-all confirmation and the replay.
#include "browse/HistoryViewController.h"

#include "browse/HistoryTableViewCell.h"
#include "core/DownloadManagerPort.h"
#include "core/KelvaroUtility.h"
#include "playback/KelvaroPlayerViewController.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/DateFormat.h"
#include "platform/foundation/Text.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {

constexpr const char* kNetworkLostMessage = "网络似乎掉线了!";
// Five characters hold "12分钟前" or "23小时前" whole, while "MM-dd HH:mm" is cut to its "MM-dd" part.
constexpr size_t kDetailCharacters = 5;
const Point kPromptOrigin{58, 115};

}  // namespace

HistoryViewController::HistoryViewController(std::shared_ptr<DownloadManagerPort> downloads)
    : CommonViewController(kNibName), downloads_(std::move(downloads)) {
    bindOutlet("historyTableView", historyTableView_);
}

void HistoryViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    if (!historyTableView_) return;
    historyTableView_->setBackgroundColor(Color::clearColor());
    historyTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    historyTableView_->setDataSource(sharedAs<HistoryViewController>());
    historyTableView_->setDelegate(sharedAs<HistoryViewController>());
}

// The records are read again at each appearance, before the table reloads, so the row count and
// the cells come from the same fresh array.
void HistoryViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    showHistory();
    if (historyTableView_) historyTableView_->reloadData();
}

void HistoryViewController::customNavBarItems() {
    CommonViewController::customNavBarItems();
    // The screen's navigation item keeps the button, and the button keeps this handler; a weak
    // pointer avoids a cycle that would hold the screen.
    std::weak_ptr<HistoryViewController> weak = sharedAs<HistoryViewController>();
    auto clear = KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector(
        "清空", std::weak_ptr<const void>(weak.lock()), [weak](const std::shared_ptr<Control>& sender) {
            if (auto self = weak.lock()) self->showClearHistoryActionSheet(sender);
        });
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(clear));
}

void HistoryViewController::showHistory() {
    // A query without a result is treated like an empty history and leads to the same prompt.
    historyArray_ = HistorySqliteOperation::querryTable().value_or(HistorySqliteOperation::Records{});
    if (historyArray_.empty()) showEmptyPrompt();
}

// Serves both an empty query and a cleared history. The clear button goes each time, as there is
// nothing to clear, but the prompt is built only once.
void HistoryViewController::showEmptyPrompt() {
    navigationItem()->setRightBarButtonItem(nullptr);
    if (noHistoryView_) return;
    noHistoryView_ = KelvaroUtility::createNoResultPromptViewPromptText("nohistory.png", "还没有观看记录");
    Rect frame = noHistoryView_->frame();
    noHistoryView_->setFrame(Rect(kPromptOrigin, frame.size));
    view()->addSubview(noHistoryView_);
}

void HistoryViewController::showClearHistoryActionSheet(const std::shared_ptr<Control>&) {
    auto sheet = std::make_shared<ActionSheet>("", sharedAs<HistoryViewController>(), "取消", "清除所有记录");
    // The cast gives both branches the same pointer type, which the conditional expression needs.
    sheet->showInView(historyTableView_ ? std::static_pointer_cast<View>(historyTableView_) : view());
}

void HistoryViewController::actionSheetDidDismissWithButtonIndex(ActionSheet& sheet, int index) {
    // Each index other than the cancel button's counts as the confirmation.
    if (index == sheet.cancelButtonIndex()) return;
    // The stored records go first, then the array, and only then does the table reload, so it asks
    // for its rows when there are none left.
    HistorySqliteOperation::deleteAllRecorder();
    historyArray_.clear();
    if (historyTableView_) historyTableView_->reloadData();
    showEmptyPrompt();
}

void HistoryViewController::playBtnClicked(const HistoryData& item) {
    auto player = std::make_shared<KelvaroPlayerViewController>(PlayingContentTypeSingle,
                                                                std::weak_ptr<BackToChannelViewDelegate>());
    // A downloaded copy is served by the in-app server; without it (another
    // program holding its port) the address would play whatever answers there.
    const bool serving = item.purl.rfind(kLocalServerPrefix, 0) != 0 || !downloads_ || downloads_->startHttpServer();
    presentModalViewControllerAnimated(player, false);
    // The player resumes from the position stored under the hash id.
    player->setCurrentHashID(item.hashId);
    if (serving) player->playMovie(item.purl);
    else player->failToLoad();
}

// --- relative times

std::optional<std::string> HistoryViewController::timeRemainingUntilDate(const std::optional<double>& date) {
    if (!date) return std::nullopt;
    double since = platform::now() - *date;
    // Written as a negation so that NaN is refused together with the present moment and times in
    // the future.
    if (!(since > 0)) return std::nullopt;
    long long s = static_cast<long long>(since);
    long long days = s / 86400;
    long long rest = s % 86400;
    long long hours = rest / 3600;
    rest %= 3600;
    long long minutes = rest / 60;
    long long seconds = rest % 60;
    // Skips the five characters of the year and its dash, then takes eleven.
    if (days >= 1) return Text::substring(DateFormat::format(*date), 5, 11);  // "MM-dd HH:mm"
    if (hours >= 1) return std::to_string(hours) + "小时前";
    if (minutes >= 1) return std::to_string(minutes) + "分钟前";
    if (seconds >= 1) return std::to_string(seconds) + "秒钟前";
    // Reached for a fraction of a second: 0.4 is truncated to 0 but is still shown as one second.
    return "1秒钟前";
}

// A text that yields no date, or a date that is not in the past, becomes an empty string, leaving
// the row's time blank.
std::string HistoryViewController::longConvertTime(const std::string& text) {
    return timeRemainingUntilDate(DateFormat::parse(text)).value_or("");
}

// --- the table

int HistoryViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return static_cast<int>(historyArray_.size());
}

std::shared_ptr<TableViewCell> HistoryViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                     const IndexPath& indexPath) {
    auto cell = std::dynamic_pointer_cast<HistoryTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) {
        cell = std::make_shared<HistoryTableViewCell>(kCellIdentifier);
        // Set only on a new cell; a reused one still has this delegate from when it was made.
        cell->setDelegate(sharedAs<HistoryViewController>());
    }
    if (indexPath.row < 0 || indexPath.row >= static_cast<int>(historyArray_.size())) return cell;
    const auto& item = historyArray_[static_cast<size_t>(indexPath.row)];
    if (!item) return cell;
    cell->textLabel()->setText(item->mediaName);
    std::string when = longConvertTime(item->startPlayTime);
    // Counts and cuts by Text's characters rather than by std::string bytes, since each Chinese
    // character takes several bytes in UTF-8.
    cell->detailTextLabel()->setText(Text::length(when) > kDetailCharacters ? Text::prefix(when, kDetailCharacters) : when);
    // The cell keeps the record itself, so a press on it needs no row index to find what to play.
    cell->setData(item);
    return cell;
}

std::optional<double> HistoryViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return kRowHeight;
}

void HistoryViewController::tableViewDidSelectRowAtIndexPath(TableView& table, const IndexPath& indexPath) {
    // The record comes from the cell on screen, not from historyArray_; a row without such a cell
    // does nothing.
    auto cell = std::dynamic_pointer_cast<HistoryTableViewCell>(table.cellForRowAtIndexPath(indexPath));
    if (!cell) return;
    if (NetworkMonitor::reachabilityForInternetConnection()->currentReachabilityStatus() != NetworkStatusNone) {
        // Takes the same path as the play button: the cell hands its record to playBtnClicked.
        cell->playButtonPressed();
    } else {
        KelvaroUtility::modelessAlertSuperView(kNetworkLostMessage, view());
    }
}
