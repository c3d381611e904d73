// FileOperation: the video folder on the device and the files of each task.
// The folder "kelvaroVideo" lies under Documents when the storage probe
// (KelvaroUtility::isJailbroken) answers true and under Caches otherwise; it
// holds one folder per task, named by the task's hash id, with the playlist,
// the segments and their partial ".temp" files. Every name that comes from
// outside (hash ids, segment names) goes through the safe-join helper: an
// empty name, ".", "..", or a name holding a separator or NUL is refused, so
// nothing outside the video folder is ever made, written or deleted, and no
// task name stands for the video folder itself. Class operations only; the
// root is asked of the probe on every call. Safe from any thread.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class FileOperation {
public:
    FileOperation() = delete;

    static constexpr const char* kVideoFolderName = "kelvaroVideo";
    static constexpr const char* kPlaylistTempName = "playlist.temp";

    // Documents or Caches, by the storage probe.
    static std::filesystem::path videoRoot();
    // The root followed by "kelvaroVideo": the in-app server's document root.
    static std::filesystem::path videoFolder();
    // The folder of one task; nothing for an unsafe name.
    static std::optional<std::filesystem::path> taskFolder(std::string_view folderName);

    // The path of a file in a task folder; nothing when either name is unsafe.
    static std::optional<std::filesystem::path> createfilePath(std::string_view folderName, std::string_view fileName);
    // withName true: the task folder of `name`; false: the video folder itself.
    // Created with its missing parents when missing. True when it exists
    // afterwards; false when creating failed or the name is unsafe.
    static bool createDirectory(std::string_view name, bool withName);
    // Removes a task folder with its files. True when nothing is left there
    // (also when there was nothing); false when the removal failed or the
    // name is unsafe (the video folder itself is never removed).
    static bool deleteFile(std::string_view name);

    // Free bytes of the file system holding Documents; 0 when unreadable.
    static uint64_t diskFreeCapacity();
    // Size in bytes of the file system holding Caches; 0 when unreadable.
    static uint64_t diskCapacity();
    // Sum of the sizes the file system reports for every item below the path,
    // at every depth, folders included (links are not followed).
    static float getFileSize(const std::filesystem::path& path);
    // diskCapacity - size of the video folder - diskFreeCapacity: the space
    // used by everything but the downloads.
    static float getThirdPhsicalCapacity();
    // The names of a folder's entries (not recursive); nothing when it cannot
    // be read.
    static std::optional<std::vector<std::string>> GetAllFiles(const std::filesystem::path& folder);
};
