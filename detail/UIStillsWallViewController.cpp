// The stills wall.
#include "detail/UIStillsWallViewController.h"

#include <vector>

#include "detail/MyPhoto.h"
#include "detail/MyPhotoSource.h"
#include "detail/ORVPhotoViewController.h"
#include "detail/UICustomImageView.h"
#include "platform/image/Image.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"

using namespace platform;

// Builds a table of thumbnail buttons and pushes a photo viewer for the one tapped. The row count
// method also stores tableViewRow_, the index of the spacer row, which the height and cell methods
// compare against, so the count has to be asked for first. A button's tag carries the index of its
// still to handleTap, which saves the scroll offset for viewWillAppear to restore.
UIStillsWallViewController::UIStillsWallViewController(std::string mediaName) : mediaName_(std::move(mediaName)) {}

std::shared_ptr<UIStillsWallViewController> UIStillsWallViewController::initWithMediaName(std::string mediaName) {
    return std::make_shared<UIStillsWallViewController>(std::move(mediaName));
}

void UIStillsWallViewController::loadView() {
    auto root = std::make_shared<View>(Screen::applicationFrame());
    root->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(0.85, 0.85, 0.85, 1));
    setView(root);
}

void UIStillsWallViewController::viewDidLoad() {
    CommonViewController::viewDidLoad();
    tableView_ = std::make_shared<TableView>(view()->bounds(), TableViewStyle::Plain);
    tableView_->setSeparatorStyle(TableViewCellSeparatorStyle::None);
    tableView_->setBackgroundColor(Color::clearColor());
    tableView_->setDelegate(sharedAs<UIStillsWallViewController>());
    tableView_->setDataSource(sharedAs<UIStillsWallViewController>());
    tableView_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    view()->addSubview(tableView_);
    setTitle(mediaName_);
}

void UIStillsWallViewController::viewWillAppear(bool animated) {
    CommonViewController::viewWillAppear(animated);
    if (!tableView_) return;
    // The table gets its size before its offset, so the offset is applied to the size the wall is
    // shown at.
    fitTableToView();
    // The saved point changes only in handleTap; before the first tap it is still the default
    // point.
    tableView_->setContentOffsetAnimated(lookingBigImageOldPoint_, false);
}

void UIStillsWallViewController::viewDidAppear(bool animated) {
    CommonViewController::viewDidAppear(animated);
    fitTableToView();
}

// Views here do not resize their subviews: the table follows the view's size
// (known once the navigation controller has placed the view) by hand.
void UIStillsWallViewController::fitTableToView() {
    // Both appearance methods call this, so an equal frame is left alone, and a missing table is
    // accepted because viewDidAppear does not check for one.
    if (tableView_ && tableView_->frame() != view()->bounds()) tableView_->setFrame(view()->bounds());
}

void UIStillsWallViewController::viewDidUnload() {
    CommonViewController::viewDidUnload();
    // The saved offset and the data source stay, so a table built by a later viewDidLoad can take
    // up the old position.
    tableView_.reset();
}

bool UIStillsWallViewController::shouldAutorotateToInterfaceOrientation(InterfaceOrientation orientation) const {
    return orientation == InterfaceOrientation::Portrait;
}

std::optional<int> UIStillsWallViewController::numberOfSectionsInTableView(TableView&) { return 1; }

int UIStillsWallViewController::tableViewNumberOfRowsInSection(TableView&, int) {
    auto source = dataSource_.lock();
    const size_t n = source ? source->littlePictures().size() : 0;
    // Rounds up so that an odd last still gets its own row: five stills give 3, none gives 0.
    tableViewRow_ = static_cast<int>((n + 1) / 2);
    // One extra row is the spacer. Five stills give four rows, with row 3 as the spacer; an empty
    // wall has the spacer alone.
    return tableViewRow_ + 1;
}

std::optional<double> UIStillsWallViewController::tableViewHeightForRowAtIndexPath(TableView&,
                                                                                 const IndexPath& indexPath) {
    // A picture row is the 7.5 margin above the button plus its height of 102, so nothing is left
    // below it; the spacer supplies the margin under the last row.
    return indexPath.row == tableViewRow_ ? kSpacerHeight : kRowHeight;
}

std::shared_ptr<TableViewCell> UIStillsWallViewController::tableViewCellForRowAtIndexPath(TableView& table,
                                                                                       const IndexPath& indexPath) {
    // Cells carry no identifier, so none is ever found: every row is built anew.
    auto cell = table.dequeueReusableCellWithIdentifier(kCellIdentifier);
    if (!cell) cell = std::make_shared<TableViewCell>(TableViewCellStyle::Default, "");
    cell->setSelectionStyle(TableViewCellSelectionStyle::None);
    if (indexPath.row == tableViewRow_) return cell;
    auto source = dataSource_.lock();
    const std::vector<std::string> pictures = source ? source->littlePictures() : std::vector<std::string>{};
    for (int k = 0; k < 2; ++k) {
        // Row 2 holds stills 4 and 5; with five stills, 5 is past the end and the right half of
        // the row stays empty. The list is read anew for each cell, so this check also covers one
        // that has shrunk since the rows were counted.
        const size_t i = static_cast<size_t>(indexPath.row) * 2 + static_cast<size_t>(k);
        if (indexPath.row < 0 || i >= pictures.size()) break;
        // The second button starts at 163.75, which is 7.5 past the first one's right edge at
        // 156.25, and ends at 312.5.
        auto button = std::make_shared<Button>(Rect(7.5 + 156.25 * k, 7.5, kButtonWidth, kButtonHeight));
        button->setBackgroundColor(Color::colorWithRedGreenBlueAlpha(222 / 255.0, 217 / 255.0, 209 / 255.0, 1));
        button->addTargetActionForControlEvents(sharedAs<UIStillsWallViewController>(),
                                                &UIStillsWallViewController::handleTap, ControlEventTouchUpInside);
        // The fourth still has index 3 and tag 103; handleTap subtracts the same base to get the
        // index back.
        button->setTag(static_cast<int>(i) + kButtonTagBase);
        auto picture = UICustomImageView::initWithFrame(Rect(1, 1, kButtonWidth - 2, kButtonHeight - 2));
        // The picture covers nearly the whole button and would otherwise take the touches meant
        // for it.
        picture->setUserInteractionEnabled(false);
        picture->setThumbnailsTargetSize(Size{kButtonWidth, kButtonHeight});
        picture->setImageWithURLAndPlaceholderImage(pictures[i], Image::named(kPlaceholderImage));
        button->addSubview(picture);
        cell->contentView()->addSubview(button);
    }
    return cell;
}

void UIStillsWallViewController::handleTap(const std::shared_ptr<Control>& sender) {
    auto button = std::dynamic_pointer_cast<Button>(sender);
    auto source = dataSource_.lock();
    if (!button || !source) return;
    const std::vector<std::string> big = source->bigPictures();
    const int index = button->tag() - kButtonTagBase;
    // A still without a large picture opens nothing.
    if (index < 0 || index >= static_cast<int>(big.size())) return;
    std::vector<std::shared_ptr<ORVPhoto>> photos;
    photos.reserve(big.size());
    // The viewer gets every large picture, not just the tapped one, so the index taken from the
    // small list fits only while both lists are aligned.
    for (const auto& address : big) photos.push_back(MyPhoto::initWithImageURL(address));
    // Saved before the push, so that viewWillAppear finds it on the way back.
    if (tableView_) lookingBigImageOldPoint_ = tableView_->contentOffset();
    photoController_ = ORVPhotoViewController::initWithPhotoSourceAndStartWithPhotoAtIndex(
        MyPhotoSource::initWithPhotos(std::move(photos)), index);
    photoController_->setLastViewController(sharedAs<UIStillsWallViewController>());
    if (auto navigation = navigationController()) navigation->pushViewControllerAnimated(photoController_, true);
}
