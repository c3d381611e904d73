// AbstractChannelItem: the base of every item that a list tile or a search row
// shows. Tiles and rows read items only through these thirteen text getters;
// each answers nothing here, and a kind of item overrides the ones it has.
#pragma once

#include <optional>
#include <string>

class AbstractChannelItem {
public:
    virtual ~AbstractChannelItem();

    virtual std::optional<std::string> mtypeStr() const;
    virtual std::optional<std::string> mediaIdStr() const;
    virtual std::optional<std::string> markStr() const;
    virtual std::optional<std::string> titleStr() const;
    virtual std::optional<std::string> picUrlStr() const;
    virtual std::optional<std::string> vinfStr() const;
    virtual std::optional<std::string> purlStr() const;
    virtual std::optional<std::string> mpurlStr() const;
    virtual std::optional<std::string> onameStr() const;
    virtual std::optional<std::string> lactorStr() const;
    virtual std::optional<std::string> posterUrlStr() const;
    virtual std::optional<std::string> compereStr() const;
    virtual std::optional<std::string> votenumStr() const;
};
