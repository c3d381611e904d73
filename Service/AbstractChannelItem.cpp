// AbstractChannelItem: every getter answers nothing until a kind overrides it.
#include "Service/AbstractChannelItem.h"

// Supplies the default half of a virtual interface. The destructor is virtual, so deleting an item
// through a base pointer runs the derived destructor, and each getter returns std::nullopt. A kind
// that overrides just titleStr still answers the other twelve calls with an absent value. Absent
// differs from a present but empty string, so a reader has to test the optional before using it.
AbstractChannelItem::~AbstractChannelItem() = default;

std::optional<std::string> AbstractChannelItem::mtypeStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::mediaIdStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::markStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::titleStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::picUrlStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::vinfStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::purlStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::mpurlStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::onameStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::lactorStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::posterUrlStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::compereStr() const { return std::nullopt; }
std::optional<std::string> AbstractChannelItem::votenumStr() const { return std::nullopt; }
