// The row of page dots: the number of pages and the current one. A tap on the
// right half moves one page on, on the left half one page back, and sends
// ValueChanged when the page changed. Hidden with a single page when
// hidesForSinglePage is set.
#pragma once

#include "platform/ui/Control.h"

namespace platform {

class PageControl : public Control {
public:
    explicit PageControl(Rect frame = {});

    int numberOfPages() const { return pages_; }
    void setNumberOfPages(int pages);
    int currentPage() const { return current_; }
    // Clamped to the pages there are.
    void setCurrentPage(int page);
    bool hidesForSinglePage() const { return hidesForSinglePage_; }
    void setHidesForSinglePage(bool hides) { hidesForSinglePage_ = hides; }
    // Whether it shows at all now.
    bool showsDots() const { return !(hidesForSinglePage_ && pages_ <= 1); }

    std::string kind() const override { return "PageControl"; }
    void dumpFields(std::vector<std::string>& fields) const override;

protected:
    void didTapInside(const Touch& touch) override;

private:
    int pages_ = 0;
    int current_ = 0;
    bool hidesForSinglePage_ = false;
};

}  // namespace platform
