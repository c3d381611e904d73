// TileTouch: the one highlight the app's self-drawn tiles share: at most one
// tile (of any list, search rows included) is touched at a time. A tile
// claims the highlight when a finger goes down on it and gives it back when
// the finger lifts or the touch is cancelled; a tile that dies while holding
// it gives it back too, so a list popped mid-touch leaves every other tile
// tappable. Main thread only.
#pragma once

class TileTouch {
public:
    TileTouch() = delete;

    // True while some tile holds the highlight.
    static bool isAnyTileTouched() { return holder_ != nullptr; }
    // Gives the highlight to `tile` when nobody holds it; answers whether it did.
    static bool claim(const void* tile);
    // Frees the highlight when `tile` holds it.
    static void release(const void* tile);
    static bool isHeldBy(const void* tile) { return holder_ != nullptr && holder_ == tile; }
    // Frees it whoever holds it (tests).
    static void reset() { holder_ = nullptr; }

private:
    static const void* holder_;
};
