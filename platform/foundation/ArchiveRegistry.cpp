// The registry of archivable classes: names, superclass chains and decoders.
#include "platform/foundation/ArchiveRegistry.h"

#include <set>

namespace platform {

ArchiveRegistry& ArchiveRegistry::shared() {
    static ArchiveRegistry registry;
    return registry;
}

bool ArchiveRegistry::registerDecoder(std::string name, std::string superclassName, std::type_index type,
                                      Decoder decoder) {
    if (name.empty() || !decoder) return false;
    std::lock_guard lock(mutex_);
    auto named = byName_.find(name);
    auto typed = byType_.find(type);
    if (named != byName_.end() || typed != byType_.end()) {
        // A repeat counts as success only when name, type and superclass all match the stored
        // entry; its decoder is dropped and the first one stays. Registering the same name and
        // type with another superclass gives false.
        return named != byName_.end() && typed != byType_.end() && named->second.type == type &&
               named->second.superclassName == superclassName;
    }
    // This must come first, since it copies the name that the next line moves away.
    byType_.emplace(type, name);
    byName_.emplace(std::move(name), Entry{std::move(superclassName), type, std::move(decoder)});
    return true;
}

std::optional<std::string> ArchiveRegistry::classNameOf(std::type_index type) const {
    std::lock_guard lock(mutex_);
    auto it = byType_.find(type);
    if (it == byType_.end()) return std::nullopt;
    return it->second;
}

ArchiveRegistry::Decoder ArchiveRegistry::decoderFor(std::string_view name) const {
    std::lock_guard lock(mutex_);
    auto it = byName_.find(name);
    if (it == byName_.end()) return {};
    // Returns a copy, so the caller runs the decoder after the lock is released; the mutex is not
    // recursive, and a decoder may need the registry itself.
    return it->second.decoder;
}

std::vector<std::string> ArchiveRegistry::classChain(std::string_view name) const {
    std::lock_guard lock(mutex_);
    std::vector<std::string> chain;
    std::set<std::string, std::less<>> seen;
    std::string current(name);
    // The set of seen names ends a circular chain: A with superclass B and B with superclass A
    // gives A, B, NSObject.
    while (!current.empty() && current != "NSObject" && seen.insert(current).second) {
        chain.push_back(current);
        auto it = byName_.find(current);
        // An unregistered name has already been added, so it stays in the chain, followed directly
        // by the root.
        if (it == byName_.end()) break;
        current = it->second.superclassName;
    }
    chain.push_back("NSObject");
    return chain;
}

}  // namespace platform
