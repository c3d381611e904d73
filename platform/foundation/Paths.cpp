// The sandbox folders and the bundle's resource folder.
#include "platform/foundation/Paths.h"

#include <cstdlib>
#include <mutex>
#include <optional>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

std::mutex& pathsMutex() {
    static std::mutex m;
    return m;
}
std::optional<fs::path>& homeSetting() {
    static std::optional<fs::path> p;
    return p;
}
std::optional<fs::path>& resourcesSetting() {
    static std::optional<fs::path> p;
    return p;
}

fs::path underHome(const char* name) {
    fs::path dir = Paths::home() / name;
    std::error_code ec;
    fs::create_directories(dir, ec);
    return dir;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

}  // namespace

void Paths::setHome(const fs::path& home) {
    std::lock_guard lock(pathsMutex());
    homeSetting() = home;
}

fs::path Paths::home() {
    {
        std::lock_guard lock(pathsMutex());
        if (homeSetting()) return *homeSetting();
    }
    return defaultHome();
}

fs::path Paths::documents() { return underHome("Documents"); }
fs::path Paths::caches() { return underHome("Caches"); }
fs::path Paths::tmp() { return underHome("tmp"); }

void Paths::setResources(const fs::path& resources) {
    std::lock_guard lock(pathsMutex());
    resourcesSetting() = resources;
}

fs::path Paths::resources() {
    {
        std::lock_guard lock(pathsMutex());
        if (resourcesSetting()) return *resourcesSetting();
    }
    return executableFolder() / "resources";
}

fs::path Paths::defaultHome() {
    const char* home = std::getenv("HOME");
    fs::path base;
    if (home && *home) {
        base = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        base = pw->pw_dir;
    } else {
        base = "/tmp";
    }
    return base / ".local" / "share" / "kelvaro";
}

}  // namespace platform
