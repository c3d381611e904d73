// Rendering the key window and the presented panels as indented text.
#include "platform/ui/ScreenDump.h"

#include "platform/foundation/Value.h"
#include "platform/ui/Application.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/RecordingDrawingContext.h"
#include "platform/ui/View.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// Walks the view tree depth first and writes one line per view, indented two spaces a level,
// followed by the texts it draws and then its subviews. A view that is hidden or has an alpha
// under 0.01 is left out together with everything below it. The key window comes first, then the
// presented panels, each laid out before it is read so that the frames are current.
bool shows(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

void renderTree(const View& view, int depth, std::string& out) {
    if (!shows(view)) return;
    out.append(static_cast<size_t>(depth) * 2, ' ');
    out += ScreenDump::line(view);
    out += '\n';
    for (const auto& text : ScreenDump::drawnTexts(view)) {
        out.append(static_cast<size_t>(depth + 1) * 2, ' ');
        out += text.describe();
        out += '\n';
    }
    for (const auto& child : view.dumpedSubviews()) renderTree(*child, depth + 1, out);
}

}  // namespace

std::string ScreenDump::frameText(const Rect& f) {
    return "(" + value::formatFloat(f.x()) + "," + value::formatFloat(f.y()) + "," + value::formatFloat(f.width()) +
           "," + value::formatFloat(f.height()) + ")";
}

std::string ScreenDump::line(const View& view) {
    std::string s = view.kind() + " " + frameText(view.frame());
    std::vector<std::string> fields;
    view.dumpFields(fields);
    for (const auto& f : fields) s += " " + f;
    return s;
}

std::vector<RecordingDrawingContext::DrawnText> ScreenDump::drawnTexts(const View& view) {
    // A fresh context for each view, so the texts are this view's own and their places are in its
    // own coordinates.
    RecordingDrawingContext context;
    // Drawing into a recording changes nothing the view shows.
    const_cast<View&>(view).drawRect(context, view.bounds());
    return context.texts();
}

std::string ScreenDump::renderView(const View& view) {
    std::string out;
    renderTree(view, 0, out);
    return out;
}

std::string ScreenDump::renderPanel(const ModalPanel& panel) {
    // The panel's own line is written without the visibility test that its subviews go through
    // below.
    std::string out = line(panel) + "\n";
    for (int i = 0; i < panel.numberOfButtons(); ++i) {
        // The number in brackets is the button's index, from 0; a button without a title prints as
        // an empty quoted text.
        out += "  [" + std::to_string(i) + "] " + View::quoted(panel.buttonTitleAtIndex(i).value_or(""));
        for (const auto& mark : panel.buttonMarks(i)) out += " " + mark;
        out += '\n';
    }
    for (const auto& child : panel.dumpedSubviews()) renderTree(*child, 1, out);
    return out;
}

std::string ScreenDump::render() {
    auto& app = Application::shared();
    std::string out;
    if (auto window = app.keyWindow()) {
        window->layoutIfNeeded();
        out = renderView(*window);
        // A window that shows gives at least its own line, so empty text means it was left out.
        if (out.empty()) out = "(window hidden)\n";
    } else {
        out = "(no window)\n";
    }
    for (const auto& panel : app.presentedPanels()) {
        panel->layoutIfNeeded();
        out += renderPanel(*panel);
    }
    return out;
}

}  // namespace platform
