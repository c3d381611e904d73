// What is moving on the screen: view animations with something to do at
// their end, layer animations and animated screen changes that have not
// finished yet. Each holds a token while it runs; the device console lets the
// count fall to zero before each command, as a phone's UI test runner waits
// for the app to be idle before it touches the screen.
//
//   token_ = ScreenMotion::begin();   // held by what moves
//   ...
//   token_.reset();                   // it has finished (or was dropped)
//
// Main thread only.
#pragma once

#include <cstddef>
#include <memory>

namespace platform {

class ScreenMotion {
public:
    // Counts as moving until the last copy of the token goes.
    using Token = std::shared_ptr<void>;
    static Token begin();
    // Tokens alive now.
    static size_t running();
};

}  // namespace platform
