// File helpers for the sandbox: existence, copies and writes that are never left
// half done (a temporary name in the same folder, then a rename), recursive
// removal and size, the file system's free space, and the one safe-join helper
// through which every path built from outside data must go. Every call reports
// failure as a value and never throws. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class Files {
public:
    // True when something (file, folder, link target) is at the path.
    static bool exists(const std::filesystem::path& path);

    // Copies a regular file: writes a unique "<to>.XXXXXX" beside the target, then
    // renames it over `to`. On failure the target is untouched and the temporary
    // is gone.
    static bool copy(const std::filesystem::path& from, const std::filesystem::path& to);

    // Writes the bytes to a temporary beside the path, flushes them and renames
    // it over the path: readers see the old content or the new, never a part.
    static bool writeAtomic(const std::filesystem::path& path, std::string_view bytes);

    // The whole content of a regular file; nothing when it cannot be read.
    static std::optional<std::string> read(const std::filesystem::path& path);

    // Removes a file or a folder with everything in it. True when nothing is
    // left at the path (also when nothing was there).
    static bool removeAll(const std::filesystem::path& path);

    // Sum of the sizes of the regular files under the folder (or of the file
    // itself); links are not followed; unreadable entries count as 0.
    static uint64_t folderSize(const std::filesystem::path& path);

    // Bytes available to the user and total bytes of the file system holding
    // the path (statvfs).
    struct Space {
        uint64_t free = 0;
        uint64_t total = 0;
    };
    static std::optional<Space> space(const std::filesystem::path& path);

    // dir / component when the component is one plain name; nothing when it is
    // empty, ".", "..", or holds a '/', a '\\' or a NUL.
    static std::optional<std::filesystem::path> safeJoin(const std::filesystem::path& dir,
                                                         std::string_view component);
    // True when safeJoin would take the component.
    static bool isPlainName(std::string_view component);
};

}  // namespace platform
