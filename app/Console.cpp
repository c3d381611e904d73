// The console's built-in commands and its read-run-print loop.
#include "app/Console.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <cmath>
#include <istream>
#include <ostream>

#include "platform/foundation/Clock.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/Application.h"
#include "platform/ui/Button.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/Responder.h"
#include "platform/ui/RotationGestureRecognizer.h"
#include "platform/ui/ScreenDump.h"
#include "platform/ui/ScreenMotion.h"
#include "platform/ui/ScreenRenderer.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/WebView.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// Reads command lines, runs the named command on the key window or the top alert, and prints the
// outcome followed by the screen. A line goes from run to execute, which looks up the name, lets
// motion finish, calls the handler and settles the run loop before printing. The touch commands
// first turn a text, #TAG or X,Y into a view and a window point, through findTarget or
// gestureView, and then act at that point. Handlers report a failed lookup with say and return, so
// the loop goes on.
std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

// Judges the view by its own state only; hidden ancestors are dealt with by collect, which does
// not descend into them.
bool shows(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

// Visible views in drawing order (front-most last) that match.
void collect(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& match,
             std::vector<std::shared_ptr<View>>& found) {
    // Leaving here drops the whole subtree, so a visible child of a hidden parent is not
    // collected.
    if (!shows(*view)) return;
    // A parent is added before its children, which gives the back-to-front order that frontMost
    // and touches depend on.
    if (match(*view)) found.push_back(view);
    for (const auto& child : view->dumpedSubviews()) collect(child, match, found);
}

std::shared_ptr<View> frontMost(const std::function<bool(const View&)>& match) {
    auto window = Application::shared().keyWindow();
    if (!window) return nullptr;
    // Layout comes first so that the views and frames examined are up to date.
    window->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> found;
    collect(window, match, found);
    // The last match is the one drawn on top.
    return found.empty() ? nullptr : found.back();
}

// The back of the list is taken as the top panel; null means that no alert is in the way.
std::shared_ptr<ModalPanel> topPanel() {
    const auto& panels = Application::shared().presentedPanels();
    return panels.empty() ? nullptr : panels.back();
}

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be the number: "12a", " 5", "+5" and an empty text are refused, "-3" is
    // accepted, and a value too large for int is refused as well.
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

std::string pointText(Point p) { return "(" + value::formatFloat(p.x) + "," + value::formatFloat(p.y) + ")"; }

bool drewText(const View& view, const std::string& text) {
    for (const auto& drawn : ScreenDump::drawnTexts(view)) {
        // Only an exact match of the whole text counts, so "Play" does not find "Play all".
        if (drawn.text == text) return true;
    }
    return false;
}

bool showsText(const View& view, const std::string& text) {
    // A text can be the view's own displayed text or one it painted while drawing; findTarget
    // later tells the two apart to choose the tap point.
    return view.displayedText() == text || drewText(view, text);
}

// Where a finger taps a text the view drew, in window coordinates: the middle
// of its rectangle, or of the line that starts at its point.
Point drawnTextCentre(const View& view, const std::string& text) {
    for (const auto& drawn : ScreenDump::drawnTexts(view)) {
        // When the same text was drawn more than once, the first drawing decides the point.
        if (drawn.text != text) continue;
        Point p{drawn.rect.midX(), drawn.rect.midY()};
        if (drawn.atPoint) {
            // The rectangle's origin is the start of the line here, so the middle is half the text
            // width to the right and a third of the font size up. A text at (20,100), 60 wide in a
            // 15 point font, gives (50,95).
            p = {drawn.rect.x() + TextMetrics::lineWidth(text, drawn.font) / 2,
                 drawn.rect.y() - drawn.font.pointSize() / 3};
        }
        return view.convertPointToView(p, nullptr);
    }
    // Reached when the view did not draw the text; the middle of the view stands in for it.
    return view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr);
}

Point middleOf(const View& view) { return view.convertPointToView({view.bounds().midX(), view.bounds().midY()}, nullptr); }

// Whether a finger at `at` (window coordinates) touches the view, as the hit
// test finds it there: the view itself or a view inside it; or, for a view
// that takes no touches, what lies under it there (an ancestor or a view
// drawn before it). Not where something drawn over it takes the touch, nor
// outside the window or a scroll view or clipping view around it.
bool touches(const Window& window, const std::vector<std::shared_ptr<View>>& order, const View& view, Point at) {
    // The walk starts at the view itself and climbs to the window. A row scrolled out of its list
    // fails at the list's bounds, even though its own frame contains the point.
    for (const View* v = &view; v; v = v->superview().get()) {
        const bool clips = v->clipsToBounds() || dynamic_cast<const ScrollView*>(v) || v == &window;
        if (clips && !v->pointInside(v->convertPointFromView(at, nullptr))) return false;
    }
    auto hit = const_cast<Window&>(window).hitTest(window.convertPointFromView(at, nullptr));
    if (!hit) return false;
    if (hit.get() == &view || hit->isDescendantOfView(&view)) return true;
    auto position = [&](const View* v) {
        // A linear search gives the place in drawing order. A view that is not in the list gets
        // order.size(), which is past every real position, so such a hit counts as covering.
        for (size_t i = 0; i < order.size(); ++i)
            if (order[i].get() == v) return i;
        return order.size();
    };
    // A hit at a lower position lies beneath the view, which means the view let the touch through.
    // For a label at position 3, a hit on its cell at 2 is accepted, while a hit on an overlay at
    // 7 is refused.
    return position(hit.get()) < position(&view);
}

// What a #TAG or a text names on the screen: the front-most visible view
// that a finger at its place touches, that place (where the text was drawn,
// or the middle of the view), and the other such views it could mean.
struct Target {
    std::shared_ptr<View> view;
    Point at;
    bool drawn = false;  // the view drew the text itself
    // Kept front to back, because findTarget walks the drawing order backwards.
    std::vector<std::pair<std::shared_ptr<View>, Point>> others;

    // "; also on the screen: Label at (160,218), ..." when others match.
    std::string alsoText() const {
        if (others.empty()) return "";
        std::string text = "; also on the screen:";
        for (size_t i = 0; i < others.size(); ++i)
            text += (i ? ", " : " ") + others[i].first->kind() + " at " + pointText(others[i].second);
        return text;
    }
};

// Walks the visible views from front to back, takes the first reachable match as the target and
// lists later reachable ones as others. `problem` is also written on the way to a success, so it
// has meaning only when nothing is returned.
std::optional<Target> findTarget(const std::string& target, std::string& problem) {
    auto window = Application::shared().keyWindow();
    std::function<bool(const View&)> match;
    // A lone "#" is treated as a text, since there is no tag after it.
    const bool byTag = target.size() > 1 && target[0] == '#';
    if (byTag) {
        auto tag = parseInt(target.substr(1));
        if (!tag) {
            problem = "\"" + target + "\" is not a tag";
            return std::nullopt;
        }
        // The number is copied into the lambda because the local `tag` ends with this block, while
        // the match runs later.
        match = [tag = *tag](const View& v) { return v.tag() == tag; };
    } else {
        match = [&](const View& v) { return showsText(v, target); };
    }
    // Set ahead of the search as the default reason; the covered case below replaces it with a
    // more exact one.
    problem = "\"" + target + "\" is not on the screen";
    if (!window) return std::nullopt;
    window->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> order;
    // Every visible view is collected, not just the matches, because touches needs the full
    // drawing order to compare positions.
    collect(window, [](const View&) { return true; }, order);
    std::optional<Target> found;
    std::vector<std::pair<std::shared_ptr<View>, Point>> covered;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const auto& view = *it;
        if (!match(*view)) continue;
        // A tag, or a text that is the view's displayed text, is touched in the middle of the
        // view. Only a text found solely among the drawn ones uses the place where it was drawn.
        const bool drawn = !byTag && view->displayedText() != target;
        Point at = drawn ? drawnTextCentre(*view, target) : middleOf(*view);
        if (!touches(*window, order, *view, at)) {
            // Unreachable matches are put aside rather than dropped, so the failure message can
            // say what is in the way.
            covered.emplace_back(view, at);
        } else if (!found) {
            found = Target{view, at, drawn, {}};
        } else {
            found->others.emplace_back(view, at);
        }
    }
    if (!found && !covered.empty()) {
        // The views were walked front to back, so the first covered entry is the front-most one.
        const auto& [view, at] = covered.front();
        // The hit test is repeated to name the covering view; no hit at all is reported as being
        // off the screen.
        auto hit = window->hitTest(window->convertPointFromView(at, nullptr));
        problem = "\"" + target + "\" is not reachable: " + view->kind() + " at " + pointText(at) +
                  (hit ? " is covered by " + hit->kind() : " is off the screen");
    }
    return found;
}

// Taps the place as a finger would: whatever the hit test finds there takes
// the touch. Says what was tapped, or that nothing took the tap.
std::string tapAt(Point at, const std::string& what) {
    auto window = Application::shared().keyWindow();
    // Failure here means that no view was found at the point or that there is no window.
    if (!window || !window->tapAt(at)) return "nothing takes a tap at " + pointText(at);
    // This has to be read after the tap, as it describes the touch just sent: a view was hit, but
    // it did not take the touch.
    if (!window->lastTouchWasTaken()) return "nothing takes the tap on " + what + " at " + pointText(at);
    return "tapped " + what + " at " + pointText(at);
}

std::optional<double> parseNumber(const std::string& text) {
    double value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", so the finite check is needed to keep them out of
    // coordinates and distances.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
    return value;
}

// Declared early because dragCommand uses it before its definition.
std::optional<Target> gestureView(const std::string& target, std::string& problem);

// "TARGET DX DY": drags the scroll view that is the target (a text, #TAG or
// the point X,Y) or holds it.
void dragCommand(Console& c, const std::string& arguments, bool flick) {
    const char* name = flick ? "swipe" : "drag";
    // The two distances are split off from the right so that the target may contain spaces: "Top
    // 10 0 -200" gives the target "Top 10", dx 0 and dy -200.
    size_t last = arguments.find_last_of(' ');
    size_t middle = last == std::string::npos ? std::string::npos : arguments.find_last_of(' ', last - 1);
    if (middle == std::string::npos) return c.say(std::string(name) + " needs a text, #TAG or X,Y and two distances");
    auto dx = parseNumber(arguments.substr(middle + 1, last - middle - 1));
    auto dy = parseNumber(arguments.substr(last + 1));
    std::string target = trim(arguments.substr(0, middle));
    if (!dx || !dy || target.empty()) return c.say(std::string(name) + " needs a text, #TAG or X,Y and two distances");
    std::string problem;
    auto found = gestureView(target, problem);
    if (!found) return c.say(problem);
    auto view = found->view;
    // The nearest scroll view that moves that way (a photo's zoom view at 1x
    // leaves the swipe to the pages around it), else the nearest one.
    std::shared_ptr<ScrollView> scroll, nearest;
    // The climb ends at the first scroll view with room along a requested axis, and remembers the
    // first one of any kind. With dx -300, a view 320 wide holding 320 of content is passed over
    // for a parent holding 960.
    for (auto v = view; v && !scroll; v = v->superview()) {
        auto s = std::dynamic_pointer_cast<ScrollView>(v);
        if (!s) continue;
        if (!nearest) nearest = s;
        const bool wider = s->contentSize().width > s->bounds().width();
        const bool taller = s->contentSize().height > s->bounds().height();
        if ((*dx != 0 && wider) || (*dy != 0 && taller)) scroll = s;
    }
    // With no room on any level, the nearest one still gets the drag, and its dragBy decides
    // whether it moves.
    if (!scroll) scroll = nearest;
    if (!scroll) {
        // A control (a slider's thumb) is dragged by a finger: down where it
        // is, a few moves, up at the end.
        std::shared_ptr<Control> control;
        // The target may be a part inside a control, so the nearest enclosing control is looked
        // for.
        for (auto v = view; v && !control; v = v->superview()) control = std::dynamic_pointer_cast<Control>(v);
        auto window = Application::shared().keyWindow();
        if (!control || !window) return c.say("\"" + target + "\" is not in a scroll view");
        const Point at = found->at;
        // Moves are sent only if the first touch was accepted; otherwise there is no touch to
        // continue.
        if (!window->sendTouch(TouchPhase::Began, at)) return c.say("nothing takes a touch at " + pointText(at));
        constexpr int kSteps = 8;
        // The distance is covered in eight equal moves measured from the start: a dx of 80 gives
        // offsets 10, 20 and so on up to 80. The last move and the lift share one point.
        for (int i = 1; i <= kSteps; ++i)
            window->sendTouch(TouchPhase::Moved, {at.x + *dx * i / kSteps, at.y + *dy * i / kSteps});
        window->sendTouch(TouchPhase::Ended, {at.x + *dx, at.y + *dy});
        return c.say("dragged " + control->kind() + " from " + pointText(at) + " by (" + value::formatFloat(*dx) + "," +
                     value::formatFloat(*dy) + ")" + found->alsoText());
    }
    std::string by = "(" + value::formatDouble(*dx) + "," + value::formatDouble(*dy) + ")";
    // A refused drag is reported as an answer of its own, so the user can tell it from a target
    // that was not found.
    if (!scroll->dragBy(*dx, *dy, flick)) return c.say("the " + scroll->kind() + " does not scroll");
    c.say(std::string(flick ? "swiped " : "dragged ") + scroll->kind() + " by " + by + found->alsoText());
}

// Both halves must be numbers once trimmed, so "160, 218" is a point while "Hello, world" is not
// and can still be looked up as a text.
std::optional<Point> parsePoint(const std::string& text) {
    size_t comma = text.find(',');
    if (comma == std::string::npos) return std::nullopt;
    auto x = parseNumber(trim(text.substr(0, comma)));
    auto y = parseNumber(trim(text.substr(comma + 1)));
    if (!x || !y) return std::nullopt;
    return Point{*x, *y};
}

std::shared_ptr<WebView> frontWebView() {
    return std::dynamic_pointer_cast<WebView>(frontMost([](const View& v) { return dynamic_cast<const WebView*>(&v) != nullptr; }));
}

// The view a gesture is made on and where, in window coordinates: the view
// hit at "X,Y", or the view a text or #TAG names (findTarget).
std::optional<Target> gestureView(const std::string& target, std::string& problem) {
    // Tries a point before a text, so a target such as "3,4" is always a place. For a point, the
    // hit view is the target and no other matches are listed; for the rest, findTarget applies its
    // reachability rules.
    auto window = Application::shared().keyWindow();
    if (!window) {
        problem = "no window on the screen";
        return std::nullopt;
    }
    if (auto point = parsePoint(target)) {
        window->layoutIfNeeded();
        auto view = window->hitTest(window->convertPointFromView(*point, nullptr));
        if (!view) {
            problem = "nothing is at " + pointText(*point);
            return std::nullopt;
        }
        return Target{view, *point, false, {}};
    }
    return findTarget(target, problem);
}

// "TARGET N1 N2 ...": the target and the numbers at the end of the line.
std::string splitNumbers(const std::string& arguments, std::vector<double>& numbers) {
    std::string rest = trim(arguments);
    // Numbers are peeled off from the right until a word is not one. The loop also ends when no
    // space is left, so the first word stays as the target even if it is numeric.
    while (true) {
        size_t space = rest.find_last_of(' ');
        if (space == std::string::npos) break;
        auto number = parseNumber(rest.substr(space + 1));
        if (!number) break;
        // Inserted at the front because the line is read backwards: "Photo 0.2 0.5" leaves "Photo"
        // and the numbers 0.2, 0.5 in typed order.
        numbers.insert(numbers.begin(), *number);
        rest = trim(rest.substr(0, space));
    }
    return rest;
}

}  // namespace

// The stream is not copied, so it must outlive the console.
Console::Console(std::ostream& out) : out_(out) { addBuiltins(); }

void Console::addCommand(const std::string& name, const std::string& usage, const std::string& help, Handler handler) {
    // A name added again keeps its old place in the help list while its handler and texts are
    // replaced.
    if (!commands_.count(name)) order_.push_back(name);
    // Screen printing is switched on by every registration; a command that should not print must
    // clear the flag afterwards.
    commands_[name] = {usage, help, std::move(handler), true};
}

void Console::say(const std::string& text) { out_ << text << '\n'; }

void Console::listCommands() {
    for (const auto& name : order_) {
        const auto& command = commands_.at(name);
        say(command.usage + " - " + command.help);
    }
    // Listed by hand, since execute handles quit before the lookup and it has no entry in the
    // table.
    say("quit - stops the console");
}

void Console::settle() { RunLoop::main().runUntilIdle(); }

// Brings running animations to their end, or up to kMotionBound seconds, so an endless one cannot
// hang the console.
void Console::letMotionFinish() {
    // Queued work can itself start a motion, so it runs before the count is read.
    settle();
    if (ScreenMotion::running() == 0) return;
    auto moving = [] { return ScreenMotion::running() > 0; };
    if (auto manual = std::dynamic_pointer_cast<ManualClock>(Clock::current())) {
        // Time moves only when told to: on in small steps.
        constexpr double kStep = 0.05;
        // The queue is settled after each step so that work due at that moment runs before time
        // moves on. A motion of 0.3 s needs about six steps.
        for (double waited = 0; moving() && waited < kMotionBound; waited += kStep) {
            manual->advance(kStep);
            settle();
        }
    } else {
        // With a clock that runs by itself, the loop is simply kept going until the motion ends or
        // the bound is reached.
        RunLoop::main().runUntil([&] { return !moving(); }, kMotionBound);
    }
    // Work queued by the end of the last motion is run here as well.
    settle();
}

void Console::printScreen() {
    out_ << ScreenDump::render() << '\n';
    out_.flush();
}

// Returns false only for quit, which ends the loop in run; unknown and failing commands return
// true.
bool Console::execute(const std::string& rawLine) {
    std::string line = trim(rawLine);
    // Blank lines and "#" comment lines print nothing, not even the screen, which lets a script be
    // annotated.
    if (line.empty() || line[0] == '#') return true;
    size_t space = line.find(' ');
    // Without a space, the position is npos and substr takes the whole line as the name.
    std::string name = line.substr(0, space);
    std::string arguments = space == std::string::npos ? "" : trim(line.substr(space + 1));
    if (name == "quit") return false;
    auto it = commands_.find(name);
    if (it == commands_.end()) {
        say("unknown command \"" + name + "\" (help lists the commands)");
        out_.flush();
        return true;
    }
    Command command = it->second;  // a handler may add commands
    // Views are at rest before the handler looks for its target, so the point it computes is still
    // right when the touch arrives.
    letMotionFinish();
    command.handler(*this, arguments);
    // Work queued by the handler takes effect before the screen is printed.
    settle();
    if (command.printsScreen) printScreen();
    // Numbering counts the commands that ran; blank, comment and unknown lines have returned
    // earlier and use up no number.
    if (shots_) writeShot(*shots_ / shotName(++shotCount_));
    out_.flush();
    return true;
}

std::string Console::shotName(int number) {
    char name[32];
    // Three digits with leading zeros keep the files in order by name: 7 gives "007.png". From
    // 1000 on the name just grows, and 32 bytes hold any int.
    std::snprintf(name, sizeof name, "%03d.png", number);
    return name;
}

bool Console::writeShot(const std::filesystem::path& file) {
    // The renderer returns a text only when something went wrong; no value means the file was
    // written.
    if (auto problem = ScreenRenderer::writeScreenPNG(file)) {
        say("screenshot: " + *problem);
        return false;
    }
    say("wrote " + file.string());
    return true;
}

int Console::run(std::istream& in, bool prompt) {
    std::string line;
    while (true) {
        // Flushed by hand because the prompt has no line end, and the read that follows would
        // otherwise wait with nothing visible.
        if (prompt) out_ << "> " << std::flush;
        if (!std::getline(in, line)) break;
        if (!execute(line)) break;
    }
    // The end of the input and quit both give 0; failures of single commands do not change the
    // result.
    return 0;
}

// Registers the commands in the order help lists them. Handlers capture nothing and receive the
// console as an argument; each `return c.say(...)` reports and leaves in one step.
void Console::addBuiltins() {
    addCommand("tap", "tap TEXT|#TAG|X,Y",
               "taps the front-most visible view a finger reaches that shows or draws TEXT (or has tag TAG; the "
               "answer names other visible matches), the point X,Y of the screen, or an alert's button",
               [](Console& c, const std::string& target) {
                   if (target.empty()) return c.say("tap needs a text or #TAG");
                   if (auto panel = topPanel()) {
                       // An alert is modal: only its buttons take taps.
                       for (int i = 0; i < panel->numberOfButtons(); ++i) {
                           // Titles are compared whole, and the first button with an equal title
                           // is pressed when several share it.
                           if (panel->buttonTitleAtIndex(i) == target) {
                               panel->clickButtonAtIndex(i);
                               return c.say("tapped alert button " + std::to_string(i) + " \"" + target + "\"");
                           }
                       }
                       // Returning here keeps the tap from falling through to the views behind the
                       // alert.
                       return c.say("no button \"" + target + "\" on the alert");
                   }
                   // Coordinates are tried before texts and go straight to the window, without the
                   // reachability search.
                   if (auto point = parsePoint(target)) {
                       auto window = Application::shared().keyWindow();
                       if (window) window->layoutIfNeeded();
                       if (!window || !window->tapAt(*point)) return c.say("nothing takes a tap at " + pointText(*point));
                       if (!window->lastTouchWasTaken()) return c.say("nothing takes the tap at " + pointText(*point));
                       return c.say("tapped " + pointText(*point));
                   }
                   std::string problem;
                   auto found = findTarget(target, problem);
                   if (!found) return c.say(problem);
                   // A text the view drew itself: the finger goes where it was drawn.
                   std::string what = found->view->kind() + (found->drawn ? " drawing \"" : " \"") + target + "\"";
                   c.say(tapAt(found->at, what) + found->alsoText());
               });
    addCommand("type", "type TEXT", "types the text into the field that has the keyboard",
               [](Console& c, const std::string& text) {
                   auto responder = Responder::currentFirstResponder();
                   // The text goes only to a responder that accepts it; no field is focused on the
                   // user's behalf, so a tap on one has to come first.
                   if (!responder || !responder->acceptsText()) return c.say("no field has the keyboard");
                   responder->insertText(text);
                   c.say("typed \"" + text + "\"");
               });
    addCommand("clear", "clear", "taps the clear button of the search field that has the keyboard, or of the one on the screen",
               [](Console& c, const std::string&) {
                   // The focused search bar is preferred; the front-most one on the screen is used
                   // only when the first responder is not a search bar.
                   auto bar = std::dynamic_pointer_cast<SearchBar>(Responder::currentFirstResponder());
                   if (!bar) {
                       bar = std::dynamic_pointer_cast<SearchBar>(
                           frontMost([](const View& v) { return dynamic_cast<const SearchBar*>(&v) != nullptr; }));
                   }
                   if (!bar) return c.say("no search field on the screen");
                   // A hidden clear button is taken to mean that there is nothing to clear.
                   if (!shows(*bar->clearButton())) return c.say("the search field is empty");
                   // The button is tapped through the window instead of being called directly, so
                   // a view lying over it takes the touch as it would from a finger.
                   c.say(tapAt(middleOf(*bar->clearButton()), "the clear button"));
               });
    addCommand("search", "search", "presses the keyboard's search (return) key in the search bar that has the keyboard",
               [](Console& c, const std::string&) {
                   auto bar = std::dynamic_pointer_cast<SearchBar>(Responder::currentFirstResponder());
                   // Unlike clear, this does not fall back to another bar on the screen, since the
                   // key belongs to the keyboard.
                   if (!bar) return c.say("no search bar has the keyboard");
                   bar->pressSearchButton();
                   c.say("searched for \"" + bar->text() + "\"");
               });
    addCommand("drag", "drag TEXT|#TAG|X,Y DX DY",
               "drags the scroll view holding the view by DX, DY points and lets go (a control, such as a slider's "
               "thumb, is dragged by a finger from the point)",
               [](Console& c, const std::string& arguments) { dragCommand(c, arguments, false); });
    addCommand("swipe", "swipe TEXT|#TAG|X,Y DX DY", "flicks the scroll view holding the view by DX, DY points (a page on when paging)",
               [](Console& c, const std::string& arguments) { dragCommand(c, arguments, true); });
    addCommand("fill", "fill FIELD TEXT", "fills the field named FIELD of the web page with TEXT",
               [](Console& c, const std::string& arguments) {
                   size_t space = arguments.find(' ');
                   // The first word is the field name, so a name cannot contain a space while the
                   // text can. "fill user" alone fills the field with an empty text.
                   std::string field = arguments.substr(0, space);
                   std::string text = space == std::string::npos ? "" : trim(arguments.substr(space + 1));
                   if (field.empty()) return c.say("fill needs a field name");
                   auto web = frontWebView();
                   if (!web) return c.say("no web page on the screen");
                   if (!web->fillField(field, text)) return c.say("the page has no field \"" + field + "\"");
                   c.say("filled " + field + " with \"" + text + "\"");
               });
    addCommand("submit", "submit [N]", "submits the web page's form (the one last filled, or form N)",
               [](Console& c, const std::string& arg) {
                   auto web = frontWebView();
                   if (!web) return c.say("no web page on the screen");
                   // Left empty without an argument, which asks the page for the form last filled.
                   std::optional<size_t> index;
                   if (!arg.empty()) {
                       auto n = parseInt(arg);
                       // Negative numbers are refused before the cast, where -1 would turn into a
                       // huge index.
                       if (!n || *n < 0) return c.say("submit takes a form number");
                       index = static_cast<size_t>(*n);
                   }
                   if (!web->submitForm(index)) return c.say("the page has no such form");
                   c.say("submitted the form");
               });
    addCommand("back", "back", "taps the back button of the navigation bar", [](Console& c, const std::string&) {
        // An alert is modal, so the bar beneath it must not be reachable.
        if (topPanel()) return c.say("an alert is on the screen");
        auto bar = std::dynamic_pointer_cast<NavigationBar>(
            frontMost([](const View& v) { return dynamic_cast<const NavigationBar*>(&v) != nullptr; }));
        std::shared_ptr<View> button;
        if (bar) {
            // The bar's own back button comes first; a custom left item is considered only when
            // there is none.
            if (bar->backButton()) {
                button = bar->backButton();
            } else if (auto top = bar->topItem(); top && top->leftBarButtonItem()) {
                auto left = top->leftBarButtonItem()->customView();
                // The custom view counts only while it sits directly in this bar, so an item that
                // is not placed there is not tapped.
                if (left && left->superview() == bar) button = left;
            }
        }
        if (!button) return c.say("no back button on the screen");
        c.say(tapAt(middleOf(*button), "the back button"));
    });
    addCommand("alert", "alert N", "presses button N of the alert or action sheet on top",
               [](Console& c, const std::string& arg) {
                   auto panel = topPanel();
                   if (!panel) return c.say("no alert on the screen");
                   auto index = parseInt(arg);
                   // The title lookup doubles as the range check: an index without a title is
                   // refused before anything is pressed.
                   if (!index || !panel->buttonTitleAtIndex(*index)) {
                       return c.say("the alert has no button \"" + arg + "\"");
                   }
                   panel->clickButtonAtIndex(*index);
                   // The title is read after the press, which works because `panel` still holds
                   // the alert even if it has been dismissed.
                   c.say("pressed alert button " + arg + " \"" + panel->buttonTitleAtIndex(*index).value_or("") + "\"");
               });
    addCommand("network", "network wifi|cellular|none",
               "switches the simulated network (none: airplane mode, every request fails at once)",
               [](Console& c, const std::string& arg) {
                   NetworkStatus status;
                   if (arg == "wifi") {
                       status = NetworkStatusWiFi;
                   } else if (arg == "cellular") {
                       status = NetworkStatusCellular;
                   } else if (arg == "none") {
                       status = NetworkStatusNone;
                   } else {
                       // Unknown words leave before the status is used, so it is always set by the
                       // time it reaches the monitor.
                       return c.say("network takes wifi, cellular or none");
                   }
                   NetworkMonitor::setSimulatedStatus(status);
                   c.say("network is " + arg);
               });
    addCommand("rotate", "rotate portrait|left|right", "turns the device",
               [](Console& c, const std::string& arg) {
                   InterfaceOrientation orientation;
                   if (arg == "portrait") {
                       orientation = InterfaceOrientation::Portrait;
                   } else if (arg == "left") {
                       orientation = InterfaceOrientation::LandscapeLeft;
                   } else if (arg == "right") {
                       orientation = InterfaceOrientation::LandscapeRight;
                   } else {
                       // As with network, an unknown word returns before the unset orientation
                       // could be used.
                       return c.say("rotate takes portrait, left or right");
                   }
                   // The result tells a real turn from a request for the orientation the device
                   // already has.
                   c.say(Application::shared().rotateDevice(orientation) ? "the device is turned " + arg
                                                                        : "the device is already turned " + arg);
               });
    addCommand("home", "home", "presses the home button (the app goes to the background)",
               [](Console& c, const std::string&) {
                   c.say(Application::shared().pressHome() ? "the app is in the background"
                                                           : "the app is already in the background");
               });
    addCommand("return", "return", "brings the app back to the foreground (or unlocks)", [](Console& c, const std::string&) {
        c.say(Application::shared().returnToForeground() ? "the app is active" : "the app is already active");
    });
    addCommand("lock", "lock", "locks the device (the app resigns active)", [](Console& c, const std::string&) {
        c.say(Application::shared().lock() ? "the device is locked" : "the app is not active");
    });
    addCommand("push", "push JSON", "delivers a remote notification with the JSON dictionary",
               [](Console& c, const std::string& json) {
                   auto payload = value::parseJSON(json);
                   // Valid JSON of another kind, such as an array or a number, is refused along
                   // with text that does not parse.
                   if (!payload || !payload->is_object()) return c.say("push needs a JSON object");
                   Application::shared().deliverRemoteNotification(*payload);
                   c.say("delivered a remote notification");
               });
    addCommand("wait", "wait SECONDS", "lets time pass while the app runs", [](Console& c, const std::string& arg) {
        double seconds = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), seconds);
        // Besides malformed text, this refuses negative times and "inf" or "nan", none of which is
        // a span that could be waited for.
        if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || !std::isfinite(seconds) || seconds < 0) {
            return c.say("wait takes a number of seconds");
        }
        auto clock = Clock::current();
        if (auto manual = std::dynamic_pointer_cast<ManualClock>(clock)) {
            // A manual clock jumps by the full span at once; work that has become due can then run
            // when execute settles the loop.
            manual->advance(seconds);
        } else {
            // With any other clock the loop really runs for that long, so the command blocks until
            // the time is over.
            RunLoop::main().runFor(seconds);
        }
        c.say("waited " + value::formatDouble(seconds) + " s");
    });
    addCommand("pinch", "pinch TEXT|#TAG|X,Y SCALE", "pinches the zooming scroll view at the target to SCALE and lets go",
               [](Console& c, const std::string& arguments) {
                   std::vector<double> numbers;
                   std::string target = splitNumbers(arguments, numbers);
                   // Exactly one number must follow the target; "pinch Photo 2" gives the target
                   // "Photo" and the scale 2.
                   if (target.empty() || numbers.size() != 1) return c.say("pinch needs a target and a scale");
                   std::string problem;
                   auto found = gestureView(target, problem);
                   if (!found) return c.say(problem);
                   for (auto v = found->view; v; v = v->superview()) {
                       auto scroll = std::dynamic_pointer_cast<ScrollView>(v);
                       // Climbs from the target until a scroll view accepts the pinch, so one that
                       // refuses leaves it to the next one outside.
                       if (scroll && scroll->pinchToScale(numbers[0])) {
                           // The zoom is read back after the pinch and shown beside the requested
                           // scale, so a difference between them can be seen.
                           return c.say("pinched " + scroll->kind() + " to " + value::formatDouble(numbers[0]) +
                                        ", zoom " + value::formatFloat(scroll->zoomScale()) + found->alsoText());
                       }
                   }
                   c.say("nothing zooms at " + pointText(found->at));
               });
    addCommand("doubletap", "doubletap TEXT|#TAG|X,Y", "taps the target twice in quick succession",
               [](Console& c, const std::string& target) {
                   if (target.empty()) return c.say("doubletap needs a text, #TAG or X,Y");
                   std::string problem;
                   auto found = gestureView(target, problem);
                   if (!found) return c.say(problem);
                   auto window = Application::shared().keyWindow();
                   // The second tap is sent only if the first found a view, with no settling in
                   // between, so they follow each other directly. The window exists here because
                   // gestureView fails without one.
                   if (!window->tapAt(found->at) || !window->tapAt(found->at))
                       return c.say("nothing takes a tap at " + pointText(found->at));
                   c.say("double-tapped " + pointText(found->at) + found->alsoText());
               });
    addCommand("turn", "turn TEXT|#TAG|X,Y RADIANS...", "turns two fingers on the target through the rotations and lifts them",
               [](Console& c, const std::string& arguments) {
                   std::vector<double> rotations;
                   std::string target = splitNumbers(arguments, rotations);
                   // At least one rotation is required, which the use of rotations.back() below
                   // relies on.
                   if (target.empty() || rotations.empty()) return c.say("turn needs a target and rotations in radians");
                   std::string problem;
                   auto found = gestureView(target, problem);
                   if (!found) return c.say(problem);
                   for (auto v = found->view; v; v = v->superview()) {
                       for (const auto& recognizer : v->gestureRecognizers()) {
                           auto rotation = std::dynamic_pointer_cast<RotationGestureRecognizer>(recognizer);
                           // Disabled recognizers and those of other kinds are passed over, and
                           // the search goes on with the view's ancestors.
                           if (!rotation || !rotation->isEnabled()) continue;
                           // The recognizer gets the whole list in one call, as a single gesture;
                           // only the first suitable recognizer is turned.
                           rotation->turnThrough(rotations);
                           return c.say("turned " + v->kind() + " through " + std::to_string(rotations.size()) +
                                        " steps to " + value::formatDouble(rotations.back()) + found->alsoText());
                       }
                   }
                   c.say("nothing turns at " + pointText(found->at));
               });
    // The handler is empty because execute prints the screen after it anyway.
    addCommand("dump", "dump", "prints the screen", [](Console&, const std::string&) {});
    addCommand("screenshot", "screenshot FILE.png", "writes the screen as a PNG picture", [](Console& c, const std::string& file) {
        if (file.empty()) return c.say("screenshot needs a file name");
        std::string extension = std::filesystem::path(file).extension().string();
        // Lower-casing lets "shot.PNG" pass too. The cast to unsigned char is needed because
        // tolower is undefined for negative values other than EOF.
        for (char& ch : extension) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
        // The name is checked before any writing, so a mistyped name cannot overwrite a file of
        // another kind.
        if (extension != ".png") return c.say("screenshot: \"" + file + "\" is not a .png name; nothing written");
        c.writeShot(file);
    });
    // Has to follow addCommand, which sets the flag to true; the picture then takes the place of
    // the printed screen.
    commands_["screenshot"].printsScreen = false;
    addCommand("help", "help", "lists the commands", [](Console& c, const std::string&) { c.listCommands(); });
    // Keeps the command list from being followed by a screen dump.
    commands_["help"].printsScreen = false;
}
