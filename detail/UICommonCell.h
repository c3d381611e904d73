// UICommonCell: the base of the detail page's section cells; each is itself a
// one-row section, answering as the section of its own row. Cells have no
// selection look; the delegate is the screen that built them (not owned).
#pragma once

#include <memory>
#include <string>

#include "detail/UITableViewSectionProtocol.h"
#include "platform/ui/TableViewCell.h"

class UICommonCellDelegate;

class UICommonCell : public platform::TableViewCell, public UITableViewSectionProtocol {
public:
    UICommonCell(platform::TableViewCellStyle style, std::string reuseIdentifier);

    std::shared_ptr<UICommonCellDelegate> delegate() const { return delegate_.lock(); }
    void setDelegate(std::weak_ptr<UICommonCellDelegate> delegate) { delegate_ = std::move(delegate); }

    double heightForHeader() override { return 5.0; }
    double heightForFooter() override { return 5.0; }
    std::shared_ptr<platform::View> viewForFooter() override;
    std::shared_ptr<platform::View> viewForHeader() override { return nullptr; }
    double heightForRow(int row) override {
        (void)row;
        return 0;
    }
    int numberOfRows() override { return 1; }
    void didSelectRow(int row) override { (void)row; }
    std::shared_ptr<platform::TableViewCell> cellForRow(int row) override;
    void setViewData() override {}

protected:
    // The delegate answers no stills (false without a delegate).
    bool delegateHasNoStills() const;
    // A clear background view of the cell's frame.
    void clearBackground();

private:
    std::weak_ptr<UICommonCellDelegate> delegate_;
};
