// What a search display tells and asks its delegate: the start and end of a
// search, and, at each change of the typed text, whether the results table
// should reload now (unanswered: yes).
#pragma once

#include <optional>
#include <string>

namespace platform {

class SearchDisplayController;

class SearchDisplayDelegate {
public:
    virtual ~SearchDisplayDelegate() = default;

    virtual void searchDisplayControllerWillBeginSearch(SearchDisplayController& controller) { (void)controller; }
    virtual void searchDisplayControllerDidBeginSearch(SearchDisplayController& controller) { (void)controller; }
    virtual void searchDisplayControllerWillEndSearch(SearchDisplayController& controller) { (void)controller; }
    virtual void searchDisplayControllerDidEndSearch(SearchDisplayController& controller) { (void)controller; }
    virtual std::optional<bool> searchDisplayControllerShouldReloadTableForSearchString(SearchDisplayController& controller,
                                                                                        const std::string& searchString) {
        (void)controller;
        (void)searchString;
        return std::nullopt;
    }
};

}  // namespace platform
