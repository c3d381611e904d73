// What a search bar tells and asks its delegate: whether editing may begin and
// end, that it began and ended, each change of the typed text, and the
// keyboard's search key and the cancel button. All optional; an unanswered
// question (std::nullopt) counts as yes.
#pragma once

#include <optional>
#include <string>

namespace platform {

class SearchBar;

class SearchBarDelegate {
public:
    virtual ~SearchBarDelegate() = default;

    virtual std::optional<bool> searchBarShouldBeginEditing(SearchBar& searchBar) {
        (void)searchBar;
        return std::nullopt;
    }
    virtual void searchBarTextDidBeginEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual std::optional<bool> searchBarShouldEndEditing(SearchBar& searchBar) {
        (void)searchBar;
        return std::nullopt;
    }
    virtual void searchBarTextDidEndEditing(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBarTextDidChange(SearchBar& searchBar, const std::string& searchText) {
        (void)searchBar;
        (void)searchText;
    }
    virtual void searchBarSearchButtonClicked(SearchBar& searchBar) { (void)searchBar; }
    virtual void searchBarCancelButtonClicked(SearchBar& searchBar) { (void)searchBar; }
};

}  // namespace platform
