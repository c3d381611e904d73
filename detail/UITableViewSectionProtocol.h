// UITableViewSectionProtocol: one section of a detail table as an object:
// its header and footer heights and views, its rows' count, heights and
// cells, a row's selection, and building its views from the screen's data.
#pragma once

#include <memory>

namespace platform {
class TableViewCell;
class View;
}  // namespace platform

class UITableViewSectionProtocol {
public:
    virtual ~UITableViewSectionProtocol() = default;
    virtual double heightForHeader() = 0;
    virtual double heightForFooter() = 0;
    // nullptr: no view.
    virtual std::shared_ptr<platform::View> viewForFooter() = 0;
    virtual std::shared_ptr<platform::View> viewForHeader() = 0;
    virtual double heightForRow(int row) = 0;
    virtual int numberOfRows() = 0;
    virtual void didSelectRow(int row) = 0;
    virtual std::shared_ptr<platform::TableViewCell> cellForRow(int row) = 0;
    virtual void setViewData() = 0;
};
