// NewSearchViewController: the search results screen the home page opens:
// one result a row (SearchResultItemCell, 122 points high) over the search
// list's paging, hot words and no-result panel. In the grid style (0) the
// rows are the paged lists' two tiles instead; nothing switches to it.
// Made from the layout file "ChannellCommonViewController".
// Main-thread object, held in shared_ptr.
#pragma once

#include <memory>
#include <optional>

#include "browse/SearchViewController.h"

class NewSearchViewController : public SearchViewController {
public:
    static constexpr const char* kResultCellIdentifier = "SearchResultItemCell";
    static constexpr double kResultRowHeight = 122;

    NewSearchViewController();

    void customNavBarItems() override;
    // Ends the highlight of every visible row.
    void cancleCellSelected() override;

    std::optional<double> tableViewHeightForRowAtIndexPath(platform::TableView& tableView,
                                                           const platform::IndexPath& indexPath) override;
    int tableViewNumberOfRowsInSection(platform::TableView& tableView, int section) override;
    std::shared_ptr<platform::TableViewCell> tableViewCellForRowAtIndexPath(platform::TableView& tableView,
                                                                           const platform::IndexPath& indexPath) override;

    // 1: one result a row; 0: two tiles a row.
    int channelTableviewStyle() const { return channelTableview_style_; }

private:
    int channelTableview_style_ = 1;
};
