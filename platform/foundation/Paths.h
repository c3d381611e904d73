// Where the app's sandbox lives: the home folder with Documents, Caches and tmp,
// and the bundle's resource folder. The folders are process-wide settings; main
// and tests choose them with the setters before the client starts. Safe to call
// from any thread (the settings are guarded), though they are normally set once.
#pragma once

#include <filesystem>

namespace platform {

class Paths {
public:
    // The sandbox root. Until setHome is called this is defaultHome().
    static void setHome(const std::filesystem::path& home);
    static std::filesystem::path home();

    // Folders under home(); each is created on first use (a failure to create
    // it is not reported here: the first write into it fails instead).
    static std::filesystem::path documents();
    static std::filesystem::path caches();
    static std::filesystem::path tmp();

    // The bundle's resources. Until set: "<folder of the executable>/resources"
    // (main sets the folder the build copied them to; tests set theirs).
    static void setResources(const std::filesystem::path& resources);
    static std::filesystem::path resources();

    // ~/.local/share/kelvaro (with $HOME, or the password database's home).
    static std::filesystem::path defaultHome();
};

}  // namespace platform
