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

// The settings below are never destroyed: worker threads (downloads, the
// transfer thread) may still read the paths while the process exits.
std::mutex& pathsMutex() {
    // Allocated on first use and kept for the whole run; the language makes initialisation of a
    // local static thread-safe.
    static auto* m = new std::mutex;
    return *m;
}
std::optional<fs::path>& homeSetting() {
    static auto* p = new std::optional<fs::path>;
    return *p;
}
std::optional<fs::path>& resourcesSetting() {
    static auto* p = new std::optional<fs::path>;
    return *p;
}

fs::path underHome(const char* name) {
    fs::path dir = Paths::home() / name;
    std::error_code ec;
    // An existing folder is not an error, and the error_code overload reports failure without
    // throwing.
    fs::create_directories(dir, ec);
    return dir;
}

fs::path executableFolder() {
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    // If the link cannot be read, the working directory stands in; if that fails too, the path is
    // empty and resources() becomes the relative "resources".
    if (ec) return fs::current_path(ec);
    return exe.parent_path();
}

}  // namespace

void Paths::setHome(const fs::path& home) {
    std::lock_guard lock(pathsMutex());
    // Even an empty path counts as set, since the optional then holds a value.
    homeSetting() = home;
}

fs::path Paths::home() {
    {
        std::lock_guard lock(pathsMutex());
        // Returns a copy made under the lock, so callers never hold a reference into the setting.
        if (homeSetting()) return *homeSetting();
    }
    // Worked out again on each call and not stored, so a later setHome still takes effect.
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
    // An empty HOME is treated like a missing one.
    if (home && *home) {
        base = home;
    } else if (const passwd* pw = getpwuid(getuid()); pw && pw->pw_dir) {
        // Copied at once, because getpwuid returns storage that later calls may overwrite.
        base = pw->pw_dir;
    } else {
        base = "/tmp";
    }
    return base / ".local" / "share" / "kelvaro";
}

}  // namespace platform
