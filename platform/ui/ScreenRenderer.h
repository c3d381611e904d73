// The screen as a picture: the key window and the alerts and action sheets
// presented over it (the screen dimmed behind each), drawn with cairo at the
// screen's scale. Every view draws what its kind shows (background colours
// and pattern images, rounded corners and borders, images by content mode,
// labels, buttons with their per-state images and titles, text views,
// switches, page controls, navigation bars, table cells and separators,
// activity indicators, progress HUDs, badges) and then its own drawRect; a
// scroll view's offset moves its content; hidden views and views with alpha
// below 0.01 are left out, others are blended with their alpha (a disabled
// control with less than half of it, so that it reads as dimmed). The status
// bar's strip is black, as the device shows it.
//
// Texts sit where TextMetrics puts them: rendering never moves a view, and
// a layout pass runs first, as before the screen dump. Main thread only.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

#include "platform/image/Bitmap.h"

namespace platform {

class View;

class ScreenRenderer {
public:
    // The screen at the scale (0: the screen's own): a bitmap of its size in
    // points times the scale, opaque, black where nothing is drawn.
    static Bitmap renderScreen(double scale = 0);
    // One view and what it holds, at its frame's size times the scale, on a
    // transparent canvas.
    static Bitmap renderView(View& view, double scale);
    // Renders the screen at its scale and writes it as a PNG file (through a
    // temporary name). Nothing on success, else a one-line problem.
    static std::optional<std::string> writeScreenPNG(const std::filesystem::path& file);
};

}  // namespace platform
