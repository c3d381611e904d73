// TileTouch: the shared tile highlight.
#include "browse/TileTouch.h"

// Keeps the holder's bare address purely for comparison; null means the highlight is free.
const void* TileTouch::holder_ = nullptr;

bool TileTouch::claim(const void* tile) {
    // The current holder is refused too if it claims again.
    if (holder_ != nullptr || tile == nullptr) return false;
    holder_ = tile;
    return true;
}

void TileTouch::release(const void* tile) {
    if (holder_ == tile) holder_ = nullptr;
}
