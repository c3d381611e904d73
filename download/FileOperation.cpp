// FileOperation: paths, folders and disk figures of the video folder.
#include "download/FileOperation.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <system_error>

#include "core/KelvaroUtility.h"
#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

using namespace platform;
namespace fs = std::filesystem;

// Builds the paths of the downloads from one root and measures the space around them. The root
// leads to the video folder, and task and file names are added to it through Files::safeJoin.
// Creating and deleting a task folder both start from taskFolder, so a refused name ends in a
// warning and false before the disk is touched. The size figures feed one another: the space used
// by other data is worked out from the disk total, the free space and a walk over the video
// folder.
fs::path FileOperation::videoRoot() {
    return KelvaroUtility::isJailbroken() ? Paths::documents() : Paths::caches();
}

fs::path FileOperation::videoFolder() { return videoRoot() / kVideoFolderName; }

std::optional<fs::path> FileOperation::taskFolder(std::string_view folderName) {
    return Files::safeJoin(videoFolder(), folderName);
}

std::optional<fs::path> FileOperation::createfilePath(std::string_view folderName, std::string_view fileName) {
    // The two names are checked one after the other, so a file name cannot climb out of its task
    // folder: "ab12" with "0.ts" gives ab12/0.ts, while "../0.ts" is refused.
    auto folder = taskFolder(folderName);
    if (!folder) return std::nullopt;
    return Files::safeJoin(*folder, fileName);
}

bool FileOperation::createDirectory(std::string_view name, bool withName) {
    // With withName false the name is ignored and no check can fail.
    std::optional<fs::path> folder = withName ? taskFolder(name) : std::optional<fs::path>(videoFolder());
    if (!folder) {
        Log::logger()->warn("download folder refused: unsafe name \"{}\"", name);
        return false;
    }
    std::error_code ec;
    if (fs::is_directory(*folder, ec)) return true;
    fs::create_directories(*folder, ec);
    // Looks again instead of using the result of create_directories, which is also false when
    // another thread made the folder in between.
    return fs::is_directory(*folder, ec);
}

bool FileOperation::deleteFile(std::string_view name) {
    auto folder = taskFolder(name);
    if (!folder) {
        Log::logger()->warn("download folder not deleted: unsafe name \"{}\"", name);
        return false;
    }
    return Files::removeAll(*folder);
}

uint64_t FileOperation::diskFreeCapacity() {
    auto space = Files::space(Paths::documents());
    return space ? space->free : 0;
}

uint64_t FileOperation::diskCapacity() {
    auto space = Files::space(Paths::caches());
    return space ? space->total : 0;
}

float FileOperation::getFileSize(const fs::path& path) {
    // Summed in double because a float holds whole numbers exactly only up to 16777216; small
    // files added to a large float total would vanish.
    double sum = 0;
    std::error_code ec;
    // A missing folder sets ec and gives 0. An error during the walk ends it with the sum so far.
    for (fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec), end;
         !ec && it != end; it.increment(ec)) {
        struct stat st {};
        if (::lstat(it->path().c_str(), &st) == 0) sum += static_cast<double>(st.st_size);
    }
    return static_cast<float>(sum);
}

float FileOperation::getThirdPhsicalCapacity() {
    // Float arithmetic makes this approximate: between 2^35 and 2^36 bytes neighbouring floats lie
    // 4096 bytes apart.
    return static_cast<float>(diskCapacity()) - getFileSize(videoFolder()) - static_cast<float>(diskFreeCapacity());
}

std::optional<std::vector<std::string>> FileOperation::GetAllFiles(const fs::path& folder) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return std::nullopt;
    std::vector<std::string> names;
    for (;;) {
        // readdir returns null both at the end and on an error, and only errno tells them apart,
        // so it is cleared before each call.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry) break;
        const std::string_view name = entry->d_name;
        if (name != "." && name != "..") names.emplace_back(name);
    }
    // Taken before closedir, which may change errno.
    const bool complete = errno == 0;
    ::closedir(dir);
    if (!complete) return std::nullopt;
    return names;
}
