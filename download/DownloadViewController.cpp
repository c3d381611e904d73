// The download list page: the header, the rows, the edit mode and deletion,
// the empty prompt.
#include "download/DownloadViewController.h"

#include <algorithm>
#include <cstdio>

#include "core/KelvaroUtility.h"
#include "download/DownloadManager.h"
#include "download/DownloadMediaWrap.h"
#include "download/DownloadTableViewCell.h"
#include "platform/image/Image.h"
#include "platform/ui/BarButtonItem.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/TableView.h"

using namespace platform;

namespace {
// Runs the page from downloadRecoders_, the vector that the row count, the cells and the deletion
// read by row index. The setter does not reload the table, so the opener fills the vector before
// the page appears. viewWillAppear then shows the empty prompt if there is nothing in it. Cells
// and deletion use a listed task for its hash id and work on the manager's task with that id.
// editeState_ changes together with the button title and is passed on to the table.
constexpr const char* kCellIdentifier = "CellIdentifier";
constexpr double kBytesPerG = 1073741824.0;
const Point kNoResultOrigin{58, 115};
}  // namespace

DownloadViewController::DownloadViewController(std::shared_ptr<DownloadManager> manager)
    : CommonViewController(kNibName), manager_(std::move(manager)) {
    // Ties the member to the table named in the layout file. The pointer can still be null, so its
    // users check it first.
    bindOutlet("downloadTableView", downloadTableView_);
}

DownloadViewController::~DownloadViewController() = default;

std::shared_ptr<DownloadManager> DownloadViewController::downloadManager() const {
    // A manager given at construction wins; otherwise the shared one is asked for on each call, so
    // nothing is kept here.
    return manager_ ? manager_ : DownloadManager::sharedInstance();
}

std::string DownloadViewController::capacityText(float kelvaroBytes, float diskBytes, float otherBytes) {
    const double used = kelvaroBytes / kBytesPerG;
    // The cast makes the whole subtraction run in double. With a 64 GiB disk, 2 GiB of downloads
    // and 30 GiB of other data, used is 2.0 and left is 32.0, shown as "已下载:2.0G 剩余空间:32.0G".
    double left = (static_cast<double>(diskBytes) - kelvaroBytes - otherBytes) / kBytesPerG;
    // Turns negative results and leftovers up to 0.01 G into a plain 0. The negated comparison
    // also catches NaN, which a simple "left <= 0.01" would let through.
    if (!(left > 0.01)) left = 0;
    char text[96];
    std::snprintf(text, sizeof text, "已下载:%.1fG 剩余空间:%.1fG", used, left);
    return text;
}

std::string DownloadViewController::capacity() const {
    auto manager = downloadManager();
    if (!manager) return capacityText(0, 0, 0);
    return capacityText(manager->kelvaroLogicalCapacity(), manager->diskCapacity(), manager->thirdPhsicalCapacity());
}

void DownloadViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    editeState_ = false;
    // Without the table no header is built and sectionlabel_ stays null, which is why the deletion
    // checks the label before writing to it.
    if (!downloadTableView_) return;
    downloadTableView_->setDataSource(sharedAs<DownloadViewController>());
    downloadTableView_->setDelegate(sharedAs<DownloadViewController>());
    downloadTableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);

    sectionlabel_ = std::make_shared<Label>(Rect{0, 0, 320, kHeaderHeight});
    sectionlabel_->setText(capacity());
    sectionlabel_->setFont(Font::systemFontOfSize(12));
    sectionlabel_->setTextColor(Color::colorWithWhiteAlpha(0.453125, 1));
    sectionlabel_->setTextAlignment(TextAlignment::Center);
    sectionlabel_->setBackgroundColor(Color::clearColor());
    auto header = std::make_shared<ImageView>(Image::named("downloadSectionBaseImage.png"));
    header->setFrame({0, 0, 320, kHeaderHeight});
    header->addSubview(sectionlabel_);
    downloadTableView_->setTableHeaderView(header);
    // The header takes the first 36 points of the content, so an offset of 36 starts the view at
    // row 0 and the header appears when the list is pulled down.
    downloadTableView_->setContentOffset({0, kHeaderHeight});
}

void DownloadViewController::customNavBarItems() {
    CommonViewController::customNavBarItems();
    // The page owns the button and the button keeps this action. A strong pointer captured here
    // would close a cycle and keep the page alive for good.
    std::weak_ptr<DownloadViewController> weak = sharedAs<DownloadViewController>();
    editButton_ = KelvaroUtility::createDefaultNavOrangeButtonWithTitleTargetSelector(
        kEditTitle, weak, [weak](const std::shared_ptr<Control>& sender) {
            if (auto self = weak.lock()) self->rightButtonOfNavClicked(sender);
        });
    navigationItem()->setRightBarButtonItem(BarButtonItem::initWithCustomView(editButton_));
}

void DownloadViewController::rightButtonOfNavClicked(const std::shared_ptr<Control>& sender) {
    auto button = std::dynamic_pointer_cast<Button>(sender);
    // A sender that is not a Button falls back to the page's own edit button, so the toggle also
    // works when called with a null sender.
    if (!button) button = editButton_;
    if (!button) return;
    // The title on the button decides the direction, not editeState_, so both must change
    // together. A tap on "编辑" sets "完成" and true, the next tap sets "编辑" and false; a missing
    // title counts as leaving the edit mode.
    if (button->titleForState(ControlStateNormal).value_or("") == kEditTitle) {
        button->setTitleForState(kDoneTitle, ControlStateNormal);
        editeState_ = true;
    } else {
        button->setTitleForState(kEditTitle, ControlStateNormal);
        editeState_ = false;
    }
    if (downloadTableView_) downloadTableView_->setEditingAnimated(editeState_, true);
}

void DownloadViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    showNoDownloadRecodersView();
}

void DownloadViewController::showNoDownloadRecodersView() {
    // With at least one entry nothing is touched, so the edit button stays in the bar.
    if (!downloadRecoders_.empty()) return;
    // Built on the first empty showing and reused later. The helper chooses the size; only the
    // origin is replaced.
    if (!noResultView_) {
        noResultView_ = KelvaroUtility::createNoResultPromptViewPromptText("noDownload.png", kNoDownloadText);
        noResultView_->setFrame(Rect(kNoResultOrigin, noResultView_->frame().size));
    }
    // Index 0 puts the prompt behind the page's other subviews, the table among them.
    view()->insertSubviewAtIndex(noResultView_, 0);
    // There is no row left to edit, so the edit button leaves the bar.
    navigationItem()->setRightBarButtonItem(nullptr);
}

// ---------------------------------------------------------------- the table

int DownloadViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    return static_cast<int>(downloadRecoders_.size());
}

std::optional<double> DownloadViewController::tableViewHeightForRowAtIndexPath(TableView&, const IndexPath&) {
    return DownloadTableViewCell::kRowHeight;
}

std::optional<TableViewCellEditingStyle> DownloadViewController::tableViewEditingStyleForRowAtIndexPath(TableView&,
                                                                                                       const IndexPath&) {
    return TableViewCellEditingStyle::Delete;
}

std::shared_ptr<TableViewCell> DownloadViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                     const IndexPath& indexPath) {
    // The cast gives null both when no cell waits for reuse and when the waiting one has another
    // type; either way a new cell is made.
    auto cell = std::dynamic_pointer_cast<DownloadTableViewCell>(table.dequeueReusableCellWithIdentifier(kCellIdentifier));
    if (!cell) cell = DownloadTableViewCell::create(TableViewCellStyle::Value1, kCellIdentifier, downloadManager());
    // Set on every call, because a reused cell may come from a row of the other parity. Rows 0, 2,
    // 4 get the first image, rows 1, 3, 5 the second.
    cell->setBackgroundView(
        std::make_shared<ImageView>(Image::named(indexPath.row % 2 == 0 ? "downloadCellBase1.png" : "downloadCellBase2.png")));
    const size_t row = static_cast<size_t>(indexPath.row);
    // A negative row turns into a huge size_t and fails the range check. Null entries and empty
    // hash ids are skipped too, so initCell gets only a non-empty id.
    if (row < downloadRecoders_.size() && downloadRecoders_[row] && !downloadRecoders_[row]->hashId().empty())
        cell->initCell(downloadRecoders_[row]->hashId());
    if (!editeState_) cell->layoutSubviews2();
    return cell;
}

void DownloadViewController::tableViewCommitEditingStyleForRowAtIndexPath(TableView& table, TableViewCellEditingStyle style,
                                                                          const IndexPath& indexPath) {
    if (style != TableViewCellEditingStyle::Delete) return;
    const size_t row = static_cast<size_t>(indexPath.row);
    if (row >= downloadRecoders_.size() || !downloadRecoders_[row]) return;
    // Must be a copy: erase_if below compares against it while destroying the entries it was read
    // from.
    const std::string hashId = downloadRecoders_[row]->hashId();
    auto manager = downloadManager();
    // A task the manager no longer knows is not an error; its row is still removed below.
    if (manager)
        if (auto task = manager->getMediaObjFromWrapList(hashId)) manager->deleteDownloadTask(task);
    // Drops every entry with this id and any null ones, so several rows can go at once. From the
    // ids A, null, B, A, deleting row 0 leaves only B.
    std::erase_if(downloadRecoders_, [&](const auto& task) { return !task || task->hashId() == hashId; });
    // Has to follow the erase, since the table asks for the row count again. A full reload fits
    // any number of removed rows and renews the alternating backgrounds.
    table.reloadData();
    if (downloadRecoders_.empty()) showNoDownloadRecodersView();
    // Asked for after the deletion, so the header uses the manager's figures from that point on.
    if (sectionlabel_) sectionlabel_->setText(capacity());
}
