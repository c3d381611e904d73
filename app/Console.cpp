// The console's built-in commands and its read-run-print loop.
#include "app/Console.h"

#include <charconv>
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
#include "platform/ui/ScreenDump.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

std::string trim(const std::string& s) {
    size_t a = s.find_first_not_of(" \t\r\n");
    if (a == std::string::npos) return "";
    size_t b = s.find_last_not_of(" \t\r\n");
    return s.substr(a, b - a + 1);
}

bool shows(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

// Visible views in drawing order (front-most last) that match.
void collect(const std::shared_ptr<View>& view, const std::function<bool(const View&)>& match,
             std::vector<std::shared_ptr<View>>& found) {
    if (!shows(*view)) return;
    if (match(*view)) found.push_back(view);
    for (const auto& child : view->dumpedSubviews()) collect(child, match, found);
}

std::shared_ptr<View> frontMost(const std::function<bool(const View&)>& match) {
    auto window = Application::shared().keyWindow();
    if (!window) return nullptr;
    window->layoutIfNeeded();
    std::vector<std::shared_ptr<View>> found;
    collect(window, match, found);
    return found.empty() ? nullptr : found.back();
}

std::shared_ptr<ModalPanel> topPanel() {
    const auto& panels = Application::shared().presentedPanels();
    return panels.empty() ? nullptr : panels.back();
}

std::optional<int> parseInt(const std::string& text) {
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
    return value;
}

// Taps the middle of the view as a finger would: whatever the hit test finds
// there takes the touch.
std::string tapView(const std::shared_ptr<View>& view, const std::string& what) {
    auto window = Application::shared().keyWindow();
    Point centre = view->convertPointToView({view->bounds().midX(), view->bounds().midY()}, nullptr);
    std::string at = "(" + value::formatDouble(centre.x) + "," + value::formatDouble(centre.y) + ")";
    if (!window || !window->tapAt(centre)) return "nothing takes a tap at " + at;
    return "tapped " + what + " at " + at;
}

}  // namespace

Console::Console(std::ostream& out) : out_(out) { addBuiltins(); }

void Console::addCommand(const std::string& name, const std::string& usage, const std::string& help, Handler handler) {
    if (!commands_.count(name)) order_.push_back(name);
    commands_[name] = {usage, help, std::move(handler), true};
}

void Console::say(const std::string& text) { out_ << text << '\n'; }

void Console::settle() { RunLoop::main().runUntilIdle(); }

void Console::printScreen() {
    out_ << ScreenDump::render() << '\n';
    out_.flush();
}

bool Console::execute(const std::string& rawLine) {
    std::string line = trim(rawLine);
    if (line.empty() || line[0] == '#') return true;
    size_t space = line.find(' ');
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
    command.handler(*this, arguments);
    settle();
    if (command.printsScreen) printScreen();
    out_.flush();
    return true;
}

int Console::run(std::istream& in, bool prompt) {
    std::string line;
    while (true) {
        if (prompt) out_ << "> " << std::flush;
        if (!std::getline(in, line)) break;
        if (!execute(line)) break;
    }
    return 0;
}

void Console::addBuiltins() {
    addCommand("tap", "tap TEXT|#TAG", "taps the front-most visible view showing TEXT (or with tag TAG), or an alert's button",
               [](Console& c, const std::string& target) {
                   if (target.empty()) return c.say("tap needs a text or #TAG");
                   if (auto panel = topPanel()) {
                       // An alert is modal: only its buttons take taps.
                       for (int i = 0; i < panel->numberOfButtons(); ++i) {
                           if (panel->buttonTitleAtIndex(i) == target) {
                               panel->clickButtonAtIndex(i);
                               return c.say("tapped alert button " + std::to_string(i) + " \"" + target + "\"");
                           }
                       }
                       return c.say("no button \"" + target + "\" on the alert");
                   }
                   std::shared_ptr<View> view;
                   if (target.size() > 1 && target[0] == '#') {
                       auto tag = parseInt(target.substr(1));
                       if (!tag) return c.say("\"" + target + "\" is not a tag");
                       view = frontMost([&](const View& v) { return v.tag() == *tag; });
                   } else {
                       view = frontMost([&](const View& v) { return v.displayedText() == target; });
                   }
                   if (!view) return c.say("\"" + target + "\" is not on the screen");
                   c.say(tapView(view, view->kind() + " \"" + target + "\""));
               });
    addCommand("type", "type TEXT", "types the text into the field that has the keyboard",
               [](Console& c, const std::string& text) {
                   auto responder = Responder::currentFirstResponder();
                   if (!responder || !responder->acceptsText()) return c.say("no field has the keyboard");
                   responder->insertText(text);
                   c.say("typed \"" + text + "\"");
               });
    addCommand("back", "back", "taps the back button of the navigation bar", [](Console& c, const std::string&) {
        if (topPanel()) return c.say("an alert is on the screen");
        auto bar = std::dynamic_pointer_cast<NavigationBar>(
            frontMost([](const View& v) { return dynamic_cast<const NavigationBar*>(&v) != nullptr; }));
        std::shared_ptr<View> button;
        if (bar) {
            if (bar->backButton()) {
                button = bar->backButton();
            } else if (auto top = bar->topItem(); top && top->leftBarButtonItem()) {
                auto left = top->leftBarButtonItem()->customView();
                if (left && left->superview() == bar) button = left;
            }
        }
        if (!button) return c.say("no back button on the screen");
        c.say(tapView(button, "the back button"));
    });
    addCommand("alert", "alert N", "presses button N of the alert or action sheet on top",
               [](Console& c, const std::string& arg) {
                   auto panel = topPanel();
                   if (!panel) return c.say("no alert on the screen");
                   auto index = parseInt(arg);
                   if (!index || !panel->buttonTitleAtIndex(*index)) {
                       return c.say("the alert has no button \"" + arg + "\"");
                   }
                   panel->clickButtonAtIndex(*index);
                   c.say("pressed alert button " + arg + " \"" + panel->buttonTitleAtIndex(*index).value_or("") + "\"");
               });
    addCommand("network", "network wifi|cellular|none", "switches the simulated network",
               [](Console& c, const std::string& arg) {
                   NetworkStatus status;
                   if (arg == "wifi") {
                       status = NetworkStatusWiFi;
                   } else if (arg == "cellular") {
                       status = NetworkStatusCellular;
                   } else if (arg == "none") {
                       status = NetworkStatusNone;
                   } else {
                       return c.say("network takes wifi, cellular or none");
                   }
                   NetworkMonitor::setSimulatedStatus(status);
                   c.say("network is " + arg);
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
                   if (!payload || !payload->is_object()) return c.say("push needs a JSON object");
                   Application::shared().deliverRemoteNotification(*payload);
                   c.say("delivered a remote notification");
               });
    addCommand("wait", "wait SECONDS", "lets time pass while the app runs", [](Console& c, const std::string& arg) {
        double seconds = 0;
        auto [end, ec] = std::from_chars(arg.data(), arg.data() + arg.size(), seconds);
        if (arg.empty() || ec != std::errc() || end != arg.data() + arg.size() || !std::isfinite(seconds) || seconds < 0) {
            return c.say("wait takes a number of seconds");
        }
        auto clock = Clock::current();
        if (auto manual = std::dynamic_pointer_cast<ManualClock>(clock)) {
            manual->advance(seconds);
        } else {
            RunLoop::main().runFor(seconds);
        }
        c.say("waited " + value::formatDouble(seconds) + " s");
    });
    addCommand("dump", "dump", "prints the screen", [](Console&, const std::string&) {});
    addCommand("help", "help", "lists the commands", [](Console& c, const std::string&) {
        for (const auto& name : c.order_) {
            const auto& command = c.commands_.at(name);
            c.say(command.usage + " - " + command.help);
        }
        c.say("quit - stops the console");
    });
    commands_["help"].printsScreen = false;
}
