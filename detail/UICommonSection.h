// UICommonSection: a detail-table section holding a list of cells, each one
// row; a selected row is passed on to its cell.
#pragma once

#include <memory>
#include <vector>

#include "detail/UITableViewSectionProtocol.h"

class UICommonCell;

class UICommonSection : public UITableViewSectionProtocol {
public:
    UICommonSection() = default;

    std::vector<std::shared_ptr<UICommonCell>>& cells() { return cells_; }
    void setDelegate(std::weak_ptr<void> delegate) { delegate_ = std::move(delegate); }

    double heightForHeader() override { return 33.0; }
    double heightForFooter() override { return 10.0; }
    // No footer, header or row height of its own: its one user sets them.
    std::shared_ptr<platform::View> viewForFooter() override { return nullptr; }
    std::shared_ptr<platform::View> viewForHeader() override { return nullptr; }
    double heightForRow(int row) override {
        (void)row;
        return 0;
    }
    int numberOfRows() override { return static_cast<int>(cells_.size()); }
    void didSelectRow(int row) override;
    std::shared_ptr<platform::TableViewCell> cellForRow(int row) override;
    void setViewData() override {}

private:
    std::vector<std::shared_ptr<UICommonCell>> cells_;
    std::weak_ptr<void> delegate_;
};
