// The count of what is moving on the screen.
#include "platform/ui/ScreenMotion.h"

namespace platform {

namespace {
size_t gRunning = 0;
}  // namespace

ScreenMotion::Token ScreenMotion::begin() {
    ++gRunning;
    return Token(nullptr, [](void*) { --gRunning; });
}

size_t ScreenMotion::running() { return gRunning; }

}  // namespace platform
