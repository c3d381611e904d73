// The `open` command and the screens it knows.
#include "app/ScreenOpenCommand.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "app/Console.h"
#include "browse/SoftwareRecommendedViewController.h"
#include "detail/MediaDetailNewViewController.h"
#include "platform/ui/Application.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

using namespace platform;

namespace {

// The navigation stack on screen: the key window's, or the one its modal
// screen holds.
std::shared_ptr<NavigationController> currentNavigation() {
    auto window = Application::shared().keyWindow();
    auto root = window ? window->rootViewController() : nullptr;
    // Follows the presentations to the last one: if A presents B and B presents C, root ends as C.
    // With no window or root the loop is skipped and the answer is null.
    for (auto presented = root ? root->presentedViewController() : nullptr; presented;
         presented = presented->presentedViewController()) {
        root = presented;
    }
    // Null too when the front-most screen is not itself a navigation controller; a stack beneath
    // it is not used instead.
    return std::dynamic_pointer_cast<NavigationController>(root);
}

using Maker = std::function<std::shared_ptr<CommonViewController>(const std::string& argument, std::string& problem)>;

// A maker returns the new screen, or null after putting the line to print into problem. The names
// are also written out by hand in the usage text and the unknown-name answer, so a new entry means
// changing those as well.
const std::map<std::string, Maker>& screens() {
    static const std::map<std::string, Maker> known = {
        {"partner", [](const std::string&, std::string&) -> std::shared_ptr<CommonViewController> {
             return std::make_shared<SoftwareRecommendedViewController>();
         }},
        {"detail-sections", [](const std::string& mediaId, std::string& problem) -> std::shared_ptr<CommonViewController> {
             // Refuses a missing id, and one holding a space such as "12 34", before a controller
             // is made.
             if (mediaId.empty() || mediaId.find(' ') != std::string::npos) {
                 problem = "usage: open detail-sections MID";
                 return nullptr;
             }
             auto detail = std::make_shared<MediaDetailNewViewController>();
             detail->loadMediaDetailByMediaId(mediaId);
             return detail;
         }},
    };
    return known;
}

}  // namespace

void ScreenOpenCommand::install(Console& console) {
    console.addCommand("open", "open partner | open detail-sections MID",
                       "pushes a screen nothing in the app opens (the partner page, the section-built detail page of a media id)",
                       [](Console& c, const std::string& arguments) {
                           // Splits at the first space: "detail-sections 42" gives
                           // "detail-sections" and "42". Without a space, find answers npos, and
                           // substr(0, npos) takes the whole text as the name.
                           size_t blank = arguments.find(' ');
                           std::string name = arguments.substr(0, blank);
                           std::string rest = blank == std::string::npos ? "" : arguments.substr(blank + 1);
                           auto it = screens().find(name);
                           if (it == screens().end()) return c.say("open knows: partner, detail-sections MID");
                           // Looked up before the maker runs, so no detail page starts loading
                           // when there is no stack to push it on.
                           auto navigation = currentNavigation();
                           if (!navigation) return c.say("no navigation stack on the screen");
                           std::string problem;
                           auto screen = it->second(rest, problem);
                           if (!screen) return c.say(problem);
                           // Must come before the push, while the top is still the screen being
                           // left; afterwards it would be the new screen itself.
                           if (auto top = navigation->topViewController()) screen->setLeftTitle(top->title());
                           navigation->pushViewControllerAnimated(screen, true);
                           c.say("opened " + name);
                       });
}
