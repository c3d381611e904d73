// The key-value disk cache: bytes stored under a text key with a lifetime in
// seconds, counted from the moment of storing by platform::now(). An entry is
// fresh while now - storedAt < lifetime; a stale, missing or damaged entry reads
// as nothing. Each entry is one file in the cache's folder, named by the MD5 of
// its key (so no key can reach outside the folder), written to a temporary name
// and renamed, and checked by a digest when read. Entries survive restarts.
// Archived objects are stored as their keyed-archive bytes.
// Calls are synchronous (a read sees the write before it at once) and safe from
// any thread; several instances on one folder are safe too.
#pragma once

#include <filesystem>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"

namespace platform {

class DiskCache {
public:
    static constexpr double kDefaultLifetime = 86400.0;

    // A cache kept in `folder` (created when the first entry is stored).
    explicit DiskCache(std::filesystem::path folder);
    DiskCache(const DiskCache&) = delete;
    DiskCache& operator=(const DiskCache&) = delete;

    // The app's cache in Paths::caches()/"DataCache". When the home folder has
    // changed since (tests give each case its own), a new instance for the new
    // folder is answered.
    static std::shared_ptr<DiskCache> shared();

    const std::filesystem::path& folder() const { return folder_; }

    // Stores (or replaces, with a new lifetime) the entry; false when it could
    // not be written, and then the key has no entry.
    bool setData(std::string_view key, std::string_view bytes, double lifetimeSeconds = kDefaultLifetime);
    // The bytes of a fresh entry.
    std::optional<std::string> data(std::string_view key) const;
    // True when a fresh, intact entry exists.
    bool has(std::string_view key) const;

    // An archived object: the keyed archive of `root` stored as the entry's
    // bytes. False (and no entry) when it cannot be archived or written.
    template <class T>
    bool setObject(std::string_view key, const T& root, double lifetimeSeconds = kDefaultLifetime) {
        auto bytes = KeyedArchiver::archivedData(root);
        if (!bytes) {
            remove(key);
            return false;
        }
        return setData(key, *bytes, lifetimeSeconds);
    }
    // The fresh entry unarchived as a T; nothing when it is missing, stale, or
    // not an archive of a T.
    template <class T>
    std::optional<T> object(std::string_view key) const {
        auto bytes = data(key);
        if (!bytes) return std::nullopt;
        return KeyedUnarchiver::unarchiveRootWithData<T>(*bytes);
    }

    // True when the key has no entry afterwards.
    bool remove(std::string_view key);
    // Removes every entry; true when the folder is empty afterwards.
    bool clear();

    // The file that holds the key's entry: the MD5 of the key in hex.
    std::filesystem::path pathForKey(std::string_view key) const;

private:
    struct Entry {
        double storedAt = 0;
        double lifetime = 0;
        std::string data;
    };
    std::optional<Entry> readFresh(std::string_view key) const;

    std::filesystem::path folder_;
    mutable std::mutex mutex_;
};

}  // namespace platform
