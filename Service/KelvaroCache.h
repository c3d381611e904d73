// KelvaroCache: a process-wide in-memory store of values under text keys, made
// on first use. Main thread only. (The catalogue cache on disk is
// ChannelDataCache; nothing in the client uses this store today.)
#pragma once

#include <any>
#include <map>
#include <memory>
#include <optional>
#include <string>

class KelvaroCache {
public:
    static std::shared_ptr<KelvaroCache> defaultKelvaroCache();

    // Stores the value under the key; an empty value or a missing key is ignored.
    void setCacheDataForKey(std::any data, const std::optional<std::string>& key);
    void removeCacheForKey(const std::string& key);
    // The value under the key; an empty value when there is none.
    std::any cacheForKey(const std::string& key) const;

private:
    std::map<std::string, std::any> cache_;
};
