// The classes the keyed unarchiver may create, by the names recorded in archives.
// Decoding never creates a class that is not registered here, so a planted file can
// only ever produce the client's own records. A class is registered with its
// superclass's name; the chain of names is written under "$classes", and a field
// typed as a base record accepts any registered class derived from it.
//
// Thread-safe. The shared registry is the one the client's records register with;
// tests may build their own.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <vector>

#include "platform/foundation/Archivable.h"

namespace platform {

class KeyedUnarchiver;

class ArchiveRegistry {
public:
    // Restores one record from the unarchiver positioned on its fields; nullptr
    // when the record cannot be made (the whole archive then answers nothing).
    using Decoder = std::function<std::shared_ptr<Archivable>(KeyedUnarchiver&)>;

    ArchiveRegistry() = default;
    ArchiveRegistry(const ArchiveRegistry&) = delete;
    ArchiveRegistry& operator=(const ArchiveRegistry&) = delete;

    static ArchiveRegistry& shared();

    // Registers T under `name`, restored by `static std::shared_ptr<T> T::decode(KeyedUnarchiver&)`.
    // Registering the same class under the same name again is harmless; false when
    // the name or the class is already taken by another registration.
    template <class T>
    bool registerClass(std::string name, std::string superclassName = {}) {
        static_assert(std::is_base_of_v<Archivable, T>, "archivable classes derive from Archivable");
        return registerDecoder(std::move(name), std::move(superclassName), typeid(T),
                               [](KeyedUnarchiver& coder) -> std::shared_ptr<Archivable> { return T::decode(coder); });
    }
    bool registerDecoder(std::string name, std::string superclassName, std::type_index type, Decoder decoder);

    // The name registered for a class (its dynamic type), if any.
    std::optional<std::string> classNameOf(std::type_index type) const;
    // The decoder of a registered name; empty for names not allowed.
    Decoder decoderFor(std::string_view name) const;
    // `name`, its superclasses' names, and "NSObject" at the root.
    std::vector<std::string> classChain(std::string_view name) const;

private:
    struct Entry {
        std::string superclassName;
        std::type_index type;
        Decoder decoder;
    };
    mutable std::mutex mutex_;
    std::map<std::string, Entry, std::less<>> byName_;
    std::map<std::type_index, std::string> byType_;
};

}  // namespace platform
