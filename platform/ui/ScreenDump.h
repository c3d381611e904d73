// The screen as text: what the device console prints and end-to-end tests
// compare. A pure function of the key window and the alerts and action sheets
// presented over it (a layout pass runs first, as before drawing).
//
// Every visible view has one line, indented two blanks per depth: its kind, its
// frame in its superview "(x,y,w,h)" (numbers in their shortest form), then
// what the kind shows: a text or title in double quotes (", \ and line breaks
// escaped), image=NAME, bg=NAME, tag=N, gesture=tap and states (selected,
// highlighted, disabled, on/off, animating, editing, page=N/M). Scroll views
// and tables add content=WxH, offset=(x,y), paging, zoom=S, dragging; a table
// shows its visible cells in row order; a web view its title, url=, its
// links and its forms with their fields. Hidden views, views with
// alpha below 0.01 and everything inside them are left out. A view that draws
// itself has, beneath its line, one line per text its drawRect drew:
// `drew "8" at (125,107) Arial 13` (at a point) or
// `drew "name" in (7,95,118,12) system 12` (into a rectangle). After the window
// come the presented panels, oldest first, each with its buttons and then its
// own subviews:
//
//   Window (0,0,320,480)
//     View (0,20,320,460)
//       View (0,44,320,416)
//         Label (20,180,280,24) "欢迎" tag=3
//         Button (110,230,100,30) "继续" bg=common_button.png
//       NavigationBar (0,0,320,44)
//         Label (140,12,40,24) "澜悦"
//   AlertView (18,170,284,140) "检查更新" message="检查到新版本2.0，建议立即更新"
//     [0] "以后再说" cancel
//     [1] "立即更新"
//
// With no key window the first line is "(no window)".
#pragma once

#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/ui/RecordingDrawingContext.h"

namespace platform {

class ModalPanel;
class View;

class ScreenDump {
public:
    // The key window and the presented panels.
    static std::string render();
    // One view tree, from `view` at depth 0.
    static std::string renderView(const View& view);
    static std::string renderPanel(const ModalPanel& panel);
    // "(x,y,w,h)".
    static std::string frameText(const Rect& frame);
    // The line of one view, without indent or newline.
    static std::string line(const View& view);
    // The texts the view's own drawRect draws (in its bounds' coordinates).
    static std::vector<RecordingDrawingContext::DrawnText> drawnTexts(const View& view);
};

}  // namespace platform
