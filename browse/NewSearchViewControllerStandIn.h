// NewSearchViewControllerStandIn: the search results until they are built.
// It keeps the keyword and page it was asked for.
#pragma once

#include <string>

#include "browse/StandInViewController.h"

class NewSearchViewControllerStandIn : public StandInViewController {
public:
    NewSearchViewControllerStandIn();

    // The results page `page` (from 1) of the keyword.
    void getSearchResultsIndexOfPage(const std::string& keyword, int page) {
        searchKeyWord_ = keyword;
        requestedPage_ = page;
    }

    const std::string& searchKeyWord() const { return searchKeyWord_; }
    // 0 until asked.
    int requestedPage() const { return requestedPage_; }

private:
    std::string searchKeyWord_;
    int requestedPage_ = 0;
};
