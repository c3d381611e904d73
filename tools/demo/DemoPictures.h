// The pictures of the demo catalogue, drawn by the service itself: focus
// banners, channel tiles, posters, stills (small and large) and avatars, each
// in a few colour variants with a pattern of its own. A picture is named
// "<kind>_<variant>.png" (for example "poster_3.png"); it is drawn and encoded
// as PNG on first request and kept, so the cache never holds more than
// kinds x kVariants pictures. Safe from any thread.
#pragma once

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

namespace demo {

class DemoPictures {
public:
    static constexpr int kVariants = 12;

    // The file name of a picture: "<kind>_<variant % kVariants>.png".
    static std::string name(std::string_view kind, unsigned variant);

    // The PNG bytes of a named picture; nothing for a name that is no picture
    // of ours (an unknown kind, a variant out of range, another extension).
    std::optional<std::string> png(std::string_view fileName);

private:
    std::mutex mutex_;
    std::map<std::string, std::string, std::less<>> cache_;
};

}  // namespace demo
