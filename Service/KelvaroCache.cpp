// KelvaroCache: the shared in-memory store over one map.
#include "Service/KelvaroCache.h"

// Keeps type-erased values in one map without a lock. Storing under an existing key replaces the
// value, and a lookup returns a copy that the reader must any_cast to the stored type.
std::shared_ptr<KelvaroCache> KelvaroCache::defaultKelvaroCache() {
    static const std::shared_ptr<KelvaroCache> instance = std::make_shared<KelvaroCache>();
    return instance;
}

void KelvaroCache::setCacheDataForKey(std::any data, const std::optional<std::string>& key) {
    // Storing an empty value therefore does not clear an entry: the old one stays until
    // removeCacheForKey.
    if (!data.has_value() || !key) return;
    cache_[*key] = std::move(data);
}

void KelvaroCache::removeCacheForKey(const std::string& key) { cache_.erase(key); }

std::any KelvaroCache::cacheForKey(const std::string& key) const {
    // find leaves the map unchanged on a miss, where operator[] would insert an empty entry.
    auto it = cache_.find(key);
    return it == cache_.end() ? std::any() : it->second;
}
