// Measuring sections and rows, building the visible cells lazily, the reuse
// queues, selection, scrolling to rows and row deletion.
#include "platform/ui/TableView.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "platform/device/Log.h"

namespace platform {

namespace {

// Keeps a table as measured sections plus a map of the cells now shown. measure() asks the data
// source and delegate for counts, titles and heights and turns them into offsets, which the rect
// and hit-test methods read. layoutSubviews finds the rows that meet the bounds, queues the cells
// that left and has showCell obtain the missing ones. Reloading and deleting rows both measure
// again and request a layout. The selection is one index path held apart from the cells, so a
// selected row may have no cell. Paths in visible_ and selected_ must agree with sections_, so
// both are revised when rows change.
double height(std::optional<double> answer, double fallback) {
    if (!answer || !std::isfinite(*answer)) return fallback;
    return std::max(0.0, *answer);
}

// A missing or empty title gives no view, in step with measure(), which does not reserve the title
// height for it either.
std::shared_ptr<View> titleView(const std::optional<std::string>& title) {
    if (!title || title->empty()) return nullptr;
    auto label = std::make_shared<Label>();
    label->setText(*title);
    label->setFont(Font::boldSystemFontOfSize(17));
    label->setBackgroundColor(Color::clearColor());
    return label;
}

}  // namespace

// Adds up the rows at each call, so its cost grows with the row count.
double TableView::Section::height() const {
    double h = headerHeight + footerHeight;
    for (double r : rowHeights) h += r;
    return h;
}

TableView::TableView(Rect frame, TableViewStyle style) : ScrollView(frame), style_(style) {
    setAlwaysBounceVertical(true);
    if (style_ == TableViewStyle::Grouped) setBackgroundColor(Color::lightGrayColor());
}

void TableView::setDelegate(std::weak_ptr<TableViewDelegate> delegate) {
    // Copied before the argument is moved on: the same delegate also serves the scroll view
    // underneath.
    delegate_ = delegate;
    ScrollView::setDelegate(std::move(delegate));
}

void TableView::setTableHeaderView(std::shared_ptr<View> view) {
    if (tableHeaderView_) tableHeaderView_->removeFromSuperview();
    tableHeaderView_ = std::move(view);
    if (tableHeaderView_) addSubview(tableHeaderView_);
    // The header's height shifts the top of every section, so the offsets are worked out again.
    // Before the first measuring there are none to correct, and the layout will do it.
    if (measured_) measure();
    setNeedsLayout();
}

void TableView::setTableFooterView(std::shared_ptr<View> view) {
    if (tableFooterView_) tableFooterView_->removeFromSuperview();
    tableFooterView_ = std::move(view);
    if (tableFooterView_) addSubview(tableFooterView_);
    if (measured_) measure();
    setNeedsLayout();
}

void TableView::setBackgroundView(std::shared_ptr<View> view) {
    if (backgroundView_) backgroundView_->removeFromSuperview();
    backgroundView_ = std::move(view);
    // Index 0 puts it behind the cells and the section views.
    if (backgroundView_) insertSubviewAtIndex(backgroundView_, 0);
    setNeedsLayout();
}

void TableView::reloadData() {
    auto cells = visible_;
    // Emptied before the cells are queued, so code that runs meanwhile finds no visible cells; the
    // copy keeps them alive.
    visible_.clear();
    for (auto& [path, cell] : cells) enqueue(cell);
    for (auto& s : sections_) {
        if (s.headerView) s.headerView->removeFromSuperview();
        if (s.footerView) s.footerView->removeFromSuperview();
    }
    // With no old sections left, measure() has no views to carry over, and the headers and footers
    // are asked for afresh.
    sections_.clear();
    measure();
    // The selection survives by position: row 3 stays selected while its section has at least four
    // rows, whatever those rows now show.
    if (selected_ && !isValid(*selected_)) selected_.reset();
    setNeedsLayout();
}

// Rebuilds sections_ from the data source and delegate, asking for the height of each row and not
// just the visible ones. It touches neither visible_ nor selected_, so callers that change the
// rows must put those right themselves.
void TableView::measure() {
    measured_ = true;
    auto source = dataSource();
    auto d = delegate();
    std::vector<Section> old = std::move(sections_);
    sections_.clear();
    // No data source means no sections, an unanswered count means one, and a negative count is
    // taken as none.
    int count = source ? std::max(0, source->numberOfSectionsInTableView(*this).value_or(1)) : 0;
    double gap = style_ == TableViewStyle::Grouped ? kGroupedSectionGap : 0;
    double y = tableHeaderView_ ? tableHeaderView_->bounds().height() : 0;
    for (int s = 0; s < count; ++s) {
        Section section;
        if (s < static_cast<int>(old.size())) {
            // Row deletion keeps the section views already asked for.
            section.viewsAsked = old[s].viewsAsked;
            section.headerView = old[s].headerView;
            section.footerView = old[s].footerView;
        }
        section.top = y;
        section.headerTitle = source->tableViewTitleForHeaderInSection(*this, s);
        section.footerTitle = source->tableViewTitleForFooterInSection(*this, s);
        bool headerTitled = section.headerTitle && !section.headerTitle->empty();
        bool footerTitled = section.footerTitle && !section.footerTitle->empty();
        // A finite answer from the delegate wins, raised to 0 if negative. Otherwise a titled
        // header gets the standard height and an untitled one the gap, which is 0 unless the style
        // is grouped.
        section.headerHeight = height(d ? d->tableViewHeightForHeaderInSection(*this, s) : std::nullopt,
                                      headerTitled ? sectionHeaderHeight_ : gap);
        section.footerHeight = height(d ? d->tableViewHeightForFooterInSection(*this, s) : std::nullopt,
                                      footerTitled ? sectionFooterHeight_ : gap);
        int rows = std::max(0, source->tableViewNumberOfRowsInSection(*this, s));
        section.rowHeights.reserve(static_cast<size_t>(rows));
        for (int r = 0; r < rows; ++r) {
            section.rowHeights.push_back(
                height(d ? d->tableViewHeightForRowAtIndexPath(*this, {s, r}) : std::nullopt, rowHeight_));
        }
        // With a table header of 50, a first section with a header of 20, three rows of 44 and no
        // footer has its top at 50 and is 152 high, so the next one starts at 202.
        y += section.height();
        sections_.push_back(std::move(section));
    }
    if (tableFooterView_) y += tableFooterView_->bounds().height();
    // The height includes the table footer; layoutSubviews relies on this when it places the
    // footer back from the end.
    setContentSize({bounds().width(), y});
}

int TableView::numberOfSections() const { return static_cast<int>(sections_.size()); }

int TableView::numberOfRowsInSection(int section) const {
    // Answering 0 for a section out of range is what lets isValid reject such paths without a
    // check of its own.
    if (section < 0 || section >= numberOfSections()) return 0;
    return static_cast<int>(sections_[static_cast<size_t>(section)].rowHeights.size());
}

bool TableView::isValid(const IndexPath& path) const {
    return path.row >= 0 && path.row < numberOfRowsInSection(path.section);
}

Rect TableView::rectForSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const auto& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.height());
}

Rect TableView::rectForHeaderInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const auto& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top, bounds().width(), s.headerHeight);
}

Rect TableView::rectForFooterInSection(int section) const {
    if (section < 0 || section >= numberOfSections()) return {};
    const auto& s = sections_[static_cast<size_t>(section)];
    return Rect(0, s.top + s.height() - s.footerHeight, bounds().width(), s.footerHeight);
}

Rect TableView::rectForRowAtIndexPath(const IndexPath& path) const {
    if (!isValid(path)) return {};
    const auto& s = sections_[static_cast<size_t>(path.section)];
    double y = s.top + s.headerHeight;
    // For row 2 in a section with top 50, a header of 20 and rows of 44, y is 50 + 20 + 88 = 158.
    for (int r = 0; r < path.row; ++r) y += s.rowHeights[static_cast<size_t>(r)];
    return Rect(0, y, bounds().width(), s.rowHeights[static_cast<size_t>(path.row)]);
}

std::optional<IndexPath> TableView::indexPathForRowAtPoint(Point point) const {
    if (point.x < 0 || point.x >= bounds().width()) return std::nullopt;
    for (int si = 0; si < numberOfSections(); ++si) {
        const auto& s = sections_[static_cast<size_t>(si)];
        if (point.y < s.top || point.y >= s.top + s.height()) continue;
        double y = s.top + s.headerHeight;
        for (size_t r = 0; r < s.rowHeights.size(); ++r) {
            // The lower edge is excluded, so a point on the line between two rows belongs to the
            // second, and a row of height 0 is never hit. A point in a header or footer matches no
            // row and ends in nullopt.
            if (point.y >= y && point.y < y + s.rowHeights[r]) return IndexPath{si, static_cast<int>(r)};
            y += s.rowHeights[r];
        }
    }
    return std::nullopt;
}

std::shared_ptr<TableViewCell> TableView::visibleCell(const IndexPath& path) const {
    auto it = visible_.find(path);
    return it == visible_.end() ? nullptr : it->second;
}

std::shared_ptr<TableViewCell> TableView::cellForRowAtIndexPath(const IndexPath& path) {
    // Finishes a pending layout first, so that a cell due after a reload is there. Null then means
    // that the row is not on screen or not valid.
    layoutIfNeeded();
    return visibleCell(path);
}

std::optional<IndexPath> TableView::indexPathForCell(const TableViewCell& cell) const {
    for (const auto& [path, c] : visible_) {
        // Compares addresses, so a queued cell or one from another table gives nullopt.
        if (c.get() == &cell) return path;
    }
    return std::nullopt;
}

std::vector<std::shared_ptr<TableViewCell>> TableView::visibleCells() {
    layoutIfNeeded();
    std::vector<std::shared_ptr<TableViewCell>> cells;
    // The cells come in the map's order of index paths, not in the order they were added as
    // subviews.
    for (const auto& [path, cell] : visible_) cells.push_back(cell);
    return cells;
}

std::vector<IndexPath> TableView::indexPathsForVisibleRows() {
    layoutIfNeeded();
    std::vector<IndexPath> paths;
    for (const auto& [path, cell] : visible_) paths.push_back(path);
    return paths;
}

std::shared_ptr<TableViewCell> TableView::dequeueReusableCellWithIdentifier(const std::string& identifier) {
    auto it = reusable_.find(identifier);
    if (it == reusable_.end() || it->second.empty()) return nullptr;
    // Takes the cell queued last. It is prepared here and not when it is queued, so a waiting cell
    // still holds its old content.
    auto cell = it->second.back();
    it->second.pop_back();
    cell->prepareForReuse();
    return cell;
}

size_t TableView::reusableCellCount() const {
    size_t n = 0;
    for (const auto& [id, cells] : reusable_) n += cells.size();
    return n;
}

// Takes a cell out of use: off the table, with highlight and delete confirmation cleared. The
// caller must remove it from visible_, or the same cell could be both shown and handed out again.
void TableView::enqueue(const std::shared_ptr<TableViewCell>& cell) {
    // A cell that has since been put into another view is left there.
    if (cell->superview().get() == this) cell->removeFromSuperview();
    if (cell->isHighlighted()) cell->setHighlighted(false);
    cell->setShowingDeleteConfirmation(false);
    // Without an identifier the cell could not be asked for again, so it is not kept.
    if (!cell->reuseIdentifier().empty()) reusable_[cell->reuseIdentifier()].push_back(cell);
}

void TableView::askSectionViews(int index) {
    auto& s = sections_[static_cast<size_t>(index)];
    if (s.viewsAsked) return;
    // Set before the delegate is called, so that a null answer is remembered as well and a nested
    // layout does not ask again.
    s.viewsAsked = true;
    auto d = delegate();
    s.headerView = d ? d->tableViewViewForHeaderInSection(*this, index) : nullptr;
    // The delegate's view takes precedence; the title label is only the fallback.
    if (!s.headerView) s.headerView = titleView(s.headerTitle);
    s.footerView = d ? d->tableViewViewForFooterInSection(*this, index) : nullptr;
    if (!s.footerView) s.footerView = titleView(s.footerTitle);
}

// Puts the row's cell at the given rect. A cell already shown is just moved; a missing one is
// obtained from the data source, set up and announced to the delegate.
void TableView::showCell(const IndexPath& path, const Rect& rect) {
    auto cell = visibleCell(path);
    if (!cell) {
        auto source = dataSource();
        if (!source) return;
        cell = source->tableViewCellForRowAtIndexPath(*this, path);
        if (!cell) {
            // A row without a cell shows blank rather than taking the app down.
            Log::logger()->error("table data source gave no cell for row {}", path.describe());
            cell = std::make_shared<TableViewCell>();
        }
        // Entered in the map before it is set up, so the delegate can already find the cell by its
        // path, and the path by its cell, during the calls below.
        visible_[path] = cell;
        cell->setEditingStyle(editingStyleForRow(path));
        // A reused cell may still carry another row's selection, and a row selected while off
        // screen must show it on arrival, so the state is taken from selected_.
        bool selected = selected_ == path;
        if (cell->isSelected() != selected) cell->setSelectedAnimated(selected, false);
        cell->setEditingAnimated(editing_, false);
        addSubview(cell);
        cell->setFrame(rect);
        cell->setNeedsLayout();
        // Comes last, so what the delegate changes on the cell is not overwritten by the set-up
        // above.
        if (auto d = delegate()) d->tableViewWillDisplayCellForRowAtIndexPath(*this, *cell, path);
        return;
    }
    cell->setFrame(rect);
    cell->setNeedsLayout();
}

void TableView::layoutSubviews() {
    if (!measured_) measure();
    double width = bounds().width();
    // A new width needs no measuring: the row heights stay as they were answered, and only the
    // content width follows.
    if (contentSize().width != width) setContentSize({width, contentSize().height});
    // Row offsets are compared with these bounds directly. The background view gets the same frame
    // at each layout and so stays behind the part on view.
    Rect visible = bounds();
    if (backgroundView_) backgroundView_->setFrame(visible);
    if (tableHeaderView_) tableHeaderView_->setFrame(Rect(0, 0, width, tableHeaderView_->bounds().height()));
    std::map<IndexPath, Rect> wanted;
    for (int si = 0; si < numberOfSections(); ++si) {
        const Section& s = sections_[static_cast<size_t>(si)];
        Rect header(0, s.top, width, s.headerHeight);
        Rect footer = rectForFooterInSection(si);
        // Section views are made only once their header or footer comes into view. After that they
        // are placed at each layout, on screen or not.
        if (header.intersects(visible) || footer.intersects(visible)) askSectionViews(si);
        for (auto [view, rect] : {std::pair{sections_[static_cast<size_t>(si)].headerView, header},
                                  std::pair{sections_[static_cast<size_t>(si)].footerView, footer}}) {
            if (!view) continue;
            view->setFrame(rect);
            if (view->superview().get() != this) addSubview(view);
        }
        double y = s.top + s.headerHeight;
        for (size_t r = 0; r < s.rowHeights.size(); ++r) {
            Rect row(0, y, width, s.rowHeights[r]);
            // With rows of 44 starting at 0 and bounds from 100 to 200, rows 2 (88 to 132), 3 and
            // 4 (176 to 220) are wanted.
            if (row.intersects(visible)) wanted[{si, static_cast<int>(r)}] = row;
            y += s.rowHeights[r];
        }
    }
    if (tableFooterView_) {
        double bottom = contentSize().height - tableFooterView_->bounds().height();
        tableFooterView_->setFrame(Rect(0, bottom, width, tableFooterView_->bounds().height()));
    }
    // Cells that left the visible area go to the queues before new ones are
    // asked for, so that they can be reused at once.
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (wanted.count(it->first)) {
            ++it;
            continue;
        }
        // Holds the cell across the erase, which drops the map's reference; erasing also yields
        // the next valid iterator.
        auto cell = it->second;
        it = visible_.erase(it);
        enqueue(cell);
    }
    // showCell calls out to the data source and delegate. The rects were collected beforehand, so
    // this loop does not walk sections_ or visible_ while those calls may change them.
    for (const auto& [path, rect] : wanted) showCell(path, rect);
}

// Selection by code: the delegate is not told, unlike in selectByUser. An invalid path leaves the
// present selection alone.
void TableView::selectRowAtIndexPathAnimatedScrollPosition(const IndexPath& path, bool animated,
                                                           TableViewScrollPosition position) {
    if (!isValid(path)) return;
    if (selected_ && *selected_ != path) {
        // Only a cell on screen needs the change; showCell sets the others from selected_ when
        // they appear.
        if (auto old = visibleCell(*selected_)) old->setSelectedAnimated(false, animated);
    }
    selected_ = path;
    if (auto cell = visibleCell(path)) cell->setSelectedAnimated(true, animated);
    if (position != TableViewScrollPosition::None) scrollToRowAtIndexPathAtScrollPositionAnimated(path, position, animated);
}

void TableView::deselectRowAtIndexPathAnimated(const IndexPath& path, bool animated) {
    // Also covers the case of no selection, since an empty optional differs from any path.
    if (selected_ != path) return;
    selected_.reset();
    if (auto cell = visibleCell(path)) cell->setSelectedAnimated(false, animated);
}

// Selection by tap, with the delegate told of both the row given up and the new one. Tapping the
// selected row again skips the first part but still reports the selection.
void TableView::selectByUser(const IndexPath& path) {
    auto d = delegate();
    if (selected_ && *selected_ != path) {
        IndexPath previous = *selected_;
        deselectRowAtIndexPathAnimated(previous, false);
        if (d) d->tableViewDidDeselectRowAtIndexPath(*this, previous);
    }
    selected_ = path;
    if (auto cell = visibleCell(path)) cell->setSelectedAnimated(true, false);
    // Fetched again because the deselect call may have set another delegate.
    if ((d = delegate())) d->tableViewDidSelectRowAtIndexPath(*this, path);
}

void TableView::scrollToRowAtIndexPathAtScrollPositionAnimated(const IndexPath& path, TableViewScrollPosition position,
                                                               bool animated) {
    // Scrolling may be asked for before the first layout, when no row would count as valid yet.
    if (!measured_) measure();
    if (!isValid(path)) return;
    Rect row = rectForRowAtIndexPath(path);
    double h = bounds().height();
    double y = contentOffset().y;
    // For a row from 440 to 484 in a table 400 high, Top gives 440, Middle 462 - 200 = 262 and
    // Bottom 84.
    switch (position) {
        case TableViewScrollPosition::Top: y = row.minY(); break;
        case TableViewScrollPosition::Middle: y = row.midY() - h / 2; break;
        case TableViewScrollPosition::Bottom: y = row.maxY() - h; break;
        case TableViewScrollPosition::None: return scrollRectToVisibleAnimated(row, animated);
    }
    // Rows near the ends cannot reach each position: row 0 at the Bottom would need a negative
    // offset and is held at the minimum.
    y = std::clamp(y, minimumContentOffset().y, maximumContentOffset().y);
    setContentOffsetAnimated({contentOffset().x, y}, animated);
}

void TableView::setEditingAnimated(bool editing, bool animated) {
    if (editing == editing_) return;
    editing_ = editing;
    auto cells = visible_;  // a cell's editing change never changes the rows, but hold them
    for (auto& [path, cell] : cells) {
        // Asked again when editing starts, since the answers may have changed since the cell was
        // made. Leaving editing needs no style.
        if (editing) cell->setEditingStyle(editingStyleForRow(path));
        cell->setEditingAnimated(editing, animated);
    }
    setNeedsLayout();
}

// The paths use the numbering from before the deletion. The data source must have dropped the rows
// already, because measure() asks it for the new counts.
void TableView::deleteRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& paths, TableViewRowAnimation animation) {
    (void)animation;
    // The set drops duplicates, so a path given twice shifts the rows after it only once.
    std::set<IndexPath> gone(paths.begin(), paths.end());
    auto shifted = [&](const IndexPath& p) {
        int above = 0;
        for (const auto& g : gone) {
            if (g.section == p.section && g.row < p.row) ++above;
        }
        // When rows 1 and 3 go, row 0 stays, row 2 becomes 1 and row 4 becomes 2. Other sections
        // do not shift.
        return IndexPath{p.section, p.row - above};
    };
    std::map<IndexPath, std::shared_ptr<TableViewCell>> kept;
    for (auto& [path, cell] : visible_) {
        if (gone.count(path)) {
            enqueue(cell);
        } else {
            kept[shifted(path)] = cell;
        }
    }
    visible_ = std::move(kept);
    // The selection goes with its row if that was deleted, and otherwise follows it to its new
    // number.
    if (selected_) selected_ = gone.count(*selected_) ? std::nullopt : std::optional(shifted(*selected_));
    measure();
    // Cells of rows that no longer exist (the data source answered fewer rows).
    for (auto it = visible_.begin(); it != visible_.end();) {
        if (isValid(it->first)) {
            ++it;
            continue;
        }
        auto cell = it->second;
        it = visible_.erase(it);
        enqueue(cell);
    }
    if (selected_ && !isValid(*selected_)) selected_.reset();
    // The layout moves the kept cells to their new places and asks for cells for the rows that
    // came into view.
    setNeedsLayout();
}

// The data source can rule editing out for a row; only then is the delegate's style considered.
// With neither answering, a valid row can be deleted.
TableViewCellEditingStyle TableView::editingStyleForRow(const IndexPath& path) {
    auto source = dataSource();
    if (!source || !isValid(path)) return TableViewCellEditingStyle::None;
    if (!source->tableViewCanEditRowAtIndexPath(*this, path).value_or(true)) return TableViewCellEditingStyle::None;
    auto d = delegate();
    return (d ? d->tableViewEditingStyleForRowAtIndexPath(*this, path) : std::nullopt)
        .value_or(TableViewCellEditingStyle::Delete);
}

// Returns whether the row may be edited, not whether anything changed. The table removes no row
// here: that is up to the data source's commit.
bool TableView::commitEditingStyleForRowAtIndexPath(const IndexPath& path) {
    auto style = editingStyleForRow(path);
    if (style == TableViewCellEditingStyle::None) return false;
    if (auto source = dataSource()) source->tableViewCommitEditingStyleForRowAtIndexPath(*this, style, path);
    return true;
}

void TableView::touchesBegan(const std::vector<Touch>& touches) {
    touched_.reset();
    if (!touches.empty() && allowsSelection_ && (!editing_ || allowsSelectionDuringEditing_)) {
        auto path = indexPathForRowAtPoint(touches.front().locationInView(this));
        if (path) {
            if (auto cell = visibleCell(*path)) {
                // Remembered only if the row has a cell; a touch elsewhere leaves touched_ empty,
                // and lifting then selects nothing.
                touched_ = path;
                cell->setHighlighted(true);
            }
        }
    }
    ScrollView::touchesBegan(touches);
}

void TableView::touchesMoved(const std::vector<Touch>& touches) {
    // A finger that moves scrolls; it selects nothing.
    if (touched_) {
        if (auto cell = visibleCell(*touched_)) cell->setHighlighted(false);
        touched_.reset();
    }
    ScrollView::touchesMoved(touches);
}

void TableView::touchesEnded(const std::vector<Touch>& touches) {
    if (touched_) {
        IndexPath path = *touched_;
        // The touch is closed and the highlight removed before selecting, so a delegate that
        // reloads the table finds no touch pending.
        touched_.reset();
        if (auto cell = visibleCell(path)) cell->setHighlighted(false);
        // The rows may have changed while the finger was down, so the path is checked again.
        if (isValid(path)) selectByUser(path);
    }
    ScrollView::touchesEnded(touches);
}

void TableView::touchesCancelled(const std::vector<Touch>& touches) {
    if (touched_) {
        if (auto cell = visibleCell(*touched_)) cell->setHighlighted(false);
        touched_.reset();
    }
    ScrollView::touchesCancelled(touches);
}

void TableView::dumpFields(std::vector<std::string>& fields) const {
    ScrollView::dumpFields(fields);
    if (style_ == TableViewStyle::Grouped) fields.push_back("grouped");
    if (separatorStyle_ == TableViewCellSeparatorStyle::None) fields.push_back("separators=none");
    if (editing_) fields.push_back("editing");
}

// Lists the subviews from top to bottom, since their real order depends on when scrolling added
// each cell. Null views, views under another parent and repeats are skipped.
std::vector<std::shared_ptr<View>> TableView::dumpedSubviews() const {
    std::vector<std::shared_ptr<View>> ordered;
    auto add = [&](const std::shared_ptr<View>& v) {
        if (v && v->superview().get() == this && std::find(ordered.begin(), ordered.end(), v) == ordered.end()) {
            ordered.push_back(v);
        }
    };
    add(backgroundView_);
    add(tableHeaderView_);
    for (int si = 0; si < numberOfSections(); ++si) {
        const auto& s = sections_[static_cast<size_t>(si)];
        add(s.headerView);
        // Starts at the section's first cell and stops at the next section, which relies on paths
        // being ordered by section and then row.
        for (auto it = visible_.lower_bound({si, 0}); it != visible_.end() && it->first.section == si; ++it) add(it->second);
        add(s.footerView);
    }
    add(tableFooterView_);
    // Picks up the remaining subviews, which belong to no section or table slot.
    for (const auto& v : subviews()) add(v);
    return ordered;
}

}  // namespace platform
