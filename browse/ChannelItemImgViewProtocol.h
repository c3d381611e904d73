// ChannelItemImgViewProtocol: what a list tile tells the screen it belongs to
// when it is tapped: the item's media id, name, play address and play link
// (each absent when the item has none). Optional: empty by default.
#pragma once

#include <optional>
#include <string>

class ChannelItemImgViewProtocol {
public:
    virtual ~ChannelItemImgViewProtocol() = default;

    virtual void didTapWithMediaIdMediaNamePurlMpurl(const std::optional<std::string>& mediaId,
                                                     const std::optional<std::string>& mediaName,
                                                     const std::optional<std::string>& purl,
                                                     const std::optional<std::string>& mpurl) {
        (void)mediaId; (void)mediaName; (void)purl; (void)mpurl;
    }
};
