// A scrolling list of rows in sections, plain or grouped. reloadData asks the
// data source and the delegate for the counts, titles and heights of
// everything at once, so the content size is right straight away, but cells
// are asked for only at the next layout pass and only for the rows that are
// visible then; a cell scrolled out of view goes to a reuse queue by its
// identifier, where dequeueReusableCellWithIdentifier finds it. Counts stay as
// counted until the next reload (or row deletion).
//
// Geometry, top to bottom: the table header view at its own height, then per
// section its header, its rows, its footer, then the table footer view. Rows
// span the table's width. A section's header height is the delegate's answer;
// else sectionHeaderHeight when the section has a title; else 10 in the
// grouped style and 0 in the plain one (footers alike). A title without a
// header view shows as a label.
//
// A tap on a row highlights its cell while the finger is down and selects it
// on lifting: the previously selected row is deselected (didDeselect), the
// cell gets setSelectedAnimated(true), then the delegate's didSelect. A touch
// that moves selects nothing. Selection from code tells the delegate nothing.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/IndexPath.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TableViewDataSource.h"
#include "platform/ui/TableViewDelegate.h"

namespace platform {

enum class TableViewStyle { Plain = 0, Grouped = 1 };
enum class TableViewCellSeparatorStyle { None = 0, SingleLine = 1, SingleLineEtched = 2 };
enum class TableViewScrollPosition { None = 0, Top = 1, Middle = 2, Bottom = 3 };
enum class TableViewRowAnimation { Fade = 0, Right = 1, Left = 2, Top = 3, Bottom = 4, None = 5, Middle = 6 };

class TableView : public ScrollView {
public:
    static constexpr double kDefaultRowHeight = 44;
    static constexpr double kDefaultSectionHeight = 22;
    static constexpr double kGroupedSectionGap = 10;

    explicit TableView(Rect frame = {}, TableViewStyle style = TableViewStyle::Plain);

    TableViewStyle style() const { return style_; }

    // Not owned.
    std::shared_ptr<TableViewDataSource> dataSource() const { return dataSource_.lock(); }
    void setDataSource(std::weak_ptr<TableViewDataSource> dataSource) { dataSource_ = std::move(dataSource); }
    // Not owned; also the scroll view's delegate.
    std::shared_ptr<TableViewDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<TableViewDelegate> delegate);

    double rowHeight() const { return rowHeight_; }
    void setRowHeight(double height) { rowHeight_ = height; }
    double sectionHeaderHeight() const { return sectionHeaderHeight_; }
    void setSectionHeaderHeight(double height) { sectionHeaderHeight_ = height; }
    double sectionFooterHeight() const { return sectionFooterHeight_; }
    void setSectionFooterHeight(double height) { sectionFooterHeight_ = height; }
    TableViewCellSeparatorStyle separatorStyle() const { return separatorStyle_; }
    void setSeparatorStyle(TableViewCellSeparatorStyle style) { separatorStyle_ = style; }
    const std::optional<Color>& separatorColor() const { return separatorColor_; }
    void setSeparatorColor(std::optional<Color> color) { separatorColor_ = std::move(color); }
    bool allowsSelection() const { return allowsSelection_; }
    void setAllowsSelection(bool allows) { allowsSelection_ = allows; }
    bool allowsSelectionDuringEditing() const { return allowsSelectionDuringEditing_; }
    void setAllowsSelectionDuringEditing(bool allows) { allowsSelectionDuringEditing_ = allows; }

    // Above the first section / below the last, at their own heights, the
    // table's width.
    const std::shared_ptr<View>& tableHeaderView() const { return tableHeaderView_; }
    void setTableHeaderView(std::shared_ptr<View> view);
    const std::shared_ptr<View>& tableFooterView() const { return tableFooterView_; }
    void setTableFooterView(std::shared_ptr<View> view);
    // Behind the rows, filling the visible area.
    const std::shared_ptr<View>& backgroundView() const { return backgroundView_; }
    void setBackgroundView(std::shared_ptr<View> view);

    // --- data
    void reloadData();
    int numberOfSections() const;
    int numberOfRowsInSection(int section) const;

    // --- geometry (content coordinates; empty rectangles for unknown places)
    Rect rectForSection(int section) const;
    Rect rectForHeaderInSection(int section) const;
    Rect rectForFooterInSection(int section) const;
    Rect rectForRowAtIndexPath(const IndexPath& indexPath) const;
    std::optional<IndexPath> indexPathForRowAtPoint(Point point) const;

    // --- cells (a layout pass runs first when one is due)
    // The cell of a visible row, else nullptr.
    std::shared_ptr<TableViewCell> cellForRowAtIndexPath(const IndexPath& indexPath);
    std::optional<IndexPath> indexPathForCell(const TableViewCell& cell) const;
    std::vector<std::shared_ptr<TableViewCell>> visibleCells();
    std::vector<IndexPath> indexPathsForVisibleRows();
    // A cell that left the screen under that identifier, prepared for reuse,
    // or nullptr.
    std::shared_ptr<TableViewCell> dequeueReusableCellWithIdentifier(const std::string& identifier);
    // Cells waiting in the reuse queues (for tests and diagnostics).
    size_t reusableCellCount() const;

    // --- selection
    std::optional<IndexPath> indexPathForSelectedRow() const { return selected_; }
    void selectRowAtIndexPathAnimatedScrollPosition(const IndexPath& indexPath, bool animated,
                                                    TableViewScrollPosition position);
    void deselectRowAtIndexPathAnimated(const IndexPath& indexPath, bool animated);

    // --- scrolling: the row at the top, middle or bottom of the visible area
    // (none: as little as needed), within the content.
    void scrollToRowAtIndexPathAtScrollPositionAnimated(const IndexPath& indexPath, TableViewScrollPosition position,
                                                        bool animated);

    // --- editing
    bool isEditing() const { return editing_; }
    void setEditing(bool editing) { setEditingAnimated(editing, false); }
    void setEditingAnimated(bool editing, bool animated);
    // Removes rows the data source has removed from its model: their cells
    // leave, the rows below move up, and the counts and heights are asked again.
    void deleteRowsAtIndexPathsWithRowAnimation(const std::vector<IndexPath>& indexPaths, TableViewRowAnimation animation);
    // The user confirms the row's editing control (the delete button): the
    // data source's commit with the row's editing style. Answers false when
    // the row cannot be edited or its style is none. While editing, each row
    // shows the control of its style (see TableViewCell).
    bool commitEditingStyleForRowAtIndexPath(const IndexPath& indexPath);

    void layoutSubviews() override;

    void touchesBegan(const std::vector<Touch>& touches) override;
    void touchesMoved(const std::vector<Touch>& touches) override;
    void touchesEnded(const std::vector<Touch>& touches) override;
    void touchesCancelled(const std::vector<Touch>& touches) override;

    std::string kind() const override { return "TableView"; }
    void dumpFields(std::vector<std::string>& fields) const override;
    // Background, table header, then per section its header, its visible
    // cells in row order and its footer, the table footer, then other subviews.
    std::vector<std::shared_ptr<View>> dumpedSubviews() const override;

private:
    struct Section {
        double top = 0;
        double headerHeight = 0;
        double footerHeight = 0;
        std::vector<double> rowHeights;
        std::optional<std::string> headerTitle;
        std::optional<std::string> footerTitle;
        bool viewsAsked = false;
        std::shared_ptr<View> headerView;
        std::shared_ptr<View> footerView;
        double height() const;
    };

    void measure();
    void enqueue(const std::shared_ptr<TableViewCell>& cell);
    void showCell(const IndexPath& path, const Rect& rect);
    void askSectionViews(int section);
    std::shared_ptr<TableViewCell> visibleCell(const IndexPath& path) const;
    void selectByUser(const IndexPath& path);
    bool isValid(const IndexPath& path) const;
    // None for a row that cannot be edited, else the delegate's style (delete
    // when not answered).
    TableViewCellEditingStyle editingStyleForRow(const IndexPath& path);

    TableViewStyle style_;
    std::weak_ptr<TableViewDataSource> dataSource_;
    std::weak_ptr<TableViewDelegate> delegate_;
    double rowHeight_ = kDefaultRowHeight;
    double sectionHeaderHeight_ = kDefaultSectionHeight;
    double sectionFooterHeight_ = kDefaultSectionHeight;
    TableViewCellSeparatorStyle separatorStyle_ = TableViewCellSeparatorStyle::SingleLine;
    std::optional<Color> separatorColor_;
    bool allowsSelection_ = true;
    bool allowsSelectionDuringEditing_ = false;
    bool editing_ = false;
    bool measured_ = false;
    std::shared_ptr<View> tableHeaderView_;
    std::shared_ptr<View> tableFooterView_;
    std::shared_ptr<View> backgroundView_;
    std::vector<Section> sections_;
    std::map<IndexPath, std::shared_ptr<TableViewCell>> visible_;
    std::map<std::string, std::vector<std::shared_ptr<TableViewCell>>> reusable_;
    std::optional<IndexPath> selected_;
    std::optional<IndexPath> touched_;
};

}  // namespace platform
