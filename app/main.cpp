// The device console: launches the client on the platform layer, runs its main
// loop and drives it with commands from standard input or a script, printing
// the screen after each one.
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>

#include <unistd.h>

#include "app/Console.h"
#include "app/ScreenOpenCommand.h"
#include "core/AppDelegate.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Workers.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "tools/demo/DemoService.h"

using namespace platform;

namespace {

void usage(std::FILE* to) {
    std::fprintf(to,
                 "usage: kelvaro [--home DIR] [--script FILE] [--shots DIR] [--version] [--help]\n"
                 "  --home DIR     the folder that holds Documents, Caches and tmp (default %s)\n"
                 "  --script FILE  reads the commands from FILE instead of standard input\n"
                 "  --shots DIR    writes the screen as DIR/NNN.png after every command\n",
                 Paths::defaultHome().string().c_str());
}

// What the demo service received: the requests under PATH (all without one).
void addServedCommand(Console& console, const demo::DemoService* service) {
    console.addCommand("served", "served [PATH]", "lists the requests the demo service received under PATH",
                       [service](Console& c, const std::string& path) {
                           if (!service) return c.say("the demo service is not running (a catalogue server is configured)");
                           for (const auto& r : service->requestLog()) {
                               if (r.path.rfind(path, 0) != 0) continue;
                               std::string query;
                               for (const auto& [k, v] : r.query) query += (query.empty() ? "?" : "&") + k + "=" + v;
                               c.say("served " + r.method + " " + r.path + query + (r.body.empty() ? "" : " body=" + r.body));
                           }
                       });
}

// The options, then the console's commands.
void help() {
    usage(stdout);
    std::printf("\nCommands (one a line; each prints the screen after it, `dump` prints it alone):\n");
    std::fflush(stdout);
    Console console(std::cout);
    ScreenOpenCommand::install(console);
    addServedCommand(console, nullptr);
    console.listCommands();
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path home = Paths::defaultHome();
    std::string script;
    std::string shots;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kelvaro %s\n", KELVARO_VERSION);
            return 0;
        } else if (std::strcmp(argv[i], "--help") == 0 || std::strcmp(argv[i], "-h") == 0) {
            help();
            return 0;
        } else if (std::strcmp(argv[i], "--home") == 0 && i + 1 < argc) {
            home = argv[++i];
        } else if (std::strcmp(argv[i], "--script") == 0 && i + 1 < argc) {
            script = argv[++i];
        } else if (std::strcmp(argv[i], "--shots") == 0 && i + 1 < argc) {
            shots = argv[++i];
        } else {
            std::fprintf(stderr, "kelvaro: unknown argument \"%s\"\n", argv[i]);
            usage(stderr);
            return 2;
        }
    }

    Log::attachConsole(spdlog::level::warn);
    RunLoop::main().adoptCurrentThread();
    std::error_code ec;
    std::filesystem::create_directories(home, ec);
    Paths::setHome(home);
    // The bundle next to the executable, else the one the build made.
    if (!std::filesystem::is_directory(Paths::resources()) && std::filesystem::is_directory(KELVARO_RESOURCE_DIR)) {
        Paths::setResources(KELVARO_RESOURCE_DIR);
    }
    Settings::Loaded loaded = Settings::load(home);
    // With no catalogue server configured, the demo catalogue serves this run.
    std::unique_ptr<demo::DemoService> demoService = demo::DemoService::startForConsole(loaded.settings, home);
    Settings::setCurrent(loaded.settings);
    DeviceInfo device = DeviceInfo::current();
    Screen::setSize(device.screenSize(), device.screenScale());

    std::ifstream scriptFile;
    if (!script.empty()) {
        scriptFile.open(script);
        if (!scriptFile) {
            std::fprintf(stderr, "kelvaro: cannot read the script \"%s\"\n", script.c_str());
            return 2;
        }
    }

    Console console(std::cout);
    ScreenOpenCommand::install(console);
    if (!shots.empty()) {
        if (std::filesystem::is_directory(shots, ec)) {
            console.setShotsFolder(shots);
        } else {
            console.say("kelvaro: no folder \"" + shots + "\" for the shots; going on without them");
        }
    }
    auto& app = Application::shared();
    // Addresses opened "in the system" are shown, never run.
    app.setURLOpener([&console](const std::string& address) {
        console.say("(the system opens " + address + ")");
        return true;
    });
    addServedCommand(console, demoService.get());
    app.setDelegate(std::make_shared<AppDelegate>());
    app.launch();
    console.settle();

    bool interactive = script.empty() && isatty(STDIN_FILENO);
    if (interactive) {
        std::cout << "kelvaro " << KELVARO_VERSION << " - the home page is on the screen: dump prints it, help lists the commands\n";
    }
    std::istream& in = script.empty() ? std::cin : static_cast<std::istream&>(scriptFile);
    const int code = console.run(in, interactive);
    // Short-lived workers (download steps, disk figures) finish before the
    // process's statics go; what they have left (the launch's reading of the
    // stored downloads, say) is given up.
    Workers::cancelAndDrain(5.0);
    return code;
}
