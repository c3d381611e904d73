// The keyed unarchiver: restores what KeyedArchiver stored. Archives are files on
// disk and are treated as untrusted: every value is checked against the type the
// caller asks for, every UID against "$objects", records are created only through
// the ArchiveRegistry, and cycles and excessive nesting are refused. Anything wrong
// anywhere makes the whole archive answer nothing; a decoder never sees a value of
// the wrong type.
//
//   auto items = KeyedUnarchiver::unarchiveObjectWithFile<KelvaroChannelItems>(path);
//   auto list  = KeyedUnarchiver::unarchiveRootWithData<std::vector<std::shared_ptr<KelvaroFocus>>>(bytes);
//
// Inside a record's decoder, decode<T>(key) answers the field, or T{} (0, "",
// nothing, nullptr, empty) when the key is missing. A field typed as a base record
// restores the derived class recorded under "$class". A record referred to twice
// comes back as one shared object.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/foundation/ArchiveRegistry.h"
#include "platform/foundation/Archivable.h"
#include "platform/foundation/PropertyList.h"

namespace platform {

class KeyedUnarchiver {
public:
    KeyedUnarchiver(const KeyedUnarchiver&) = delete;
    KeyedUnarchiver& operator=(const KeyedUnarchiver&) = delete;

    // The root as a T; nothing for a corrupt, foreign or mistyped archive. A null
    // root gives an engaged nullptr (or nothing for T = std::optional<...>).
    template <class T>
    static std::optional<T> unarchiveRootWithData(std::string_view bytes,
                                                  const ArchiveRegistry& registry = ArchiveRegistry::shared()) {
        KeyedUnarchiver coder(registry);
        if (!coder.open(bytes)) return std::nullopt;
        T root{};
        if (!coder.decodeNode(coder.root_, root) || coder.failed_) return std::nullopt;
        return root;
    }
    template <class T>
    static std::optional<T> unarchiveRootWithFile(const std::filesystem::path& path,
                                                  const ArchiveRegistry& registry = ArchiveRegistry::shared()) {
        auto bytes = PropertyList::readFile(path);
        if (!bytes) return std::nullopt;
        return unarchiveRootWithData<T>(*bytes, registry);
    }
    // A record root; nullptr for a null root and for any failure.
    template <class T>
    static std::shared_ptr<T> unarchiveObjectWithData(std::string_view bytes,
                                                      const ArchiveRegistry& registry = ArchiveRegistry::shared()) {
        return unarchiveRootWithData<std::shared_ptr<T>>(bytes, registry).value_or(nullptr);
    }
    template <class T>
    static std::shared_ptr<T> unarchiveObjectWithFile(const std::filesystem::path& path,
                                                      const ArchiveRegistry& registry = ArchiveRegistry::shared()) {
        return unarchiveRootWithFile<std::shared_ptr<T>>(path, registry).value_or(nullptr);
    }

    // The field `key` of the record being decoded; T{} when the key is missing or
    // the archive has failed. A value of another type fails the archive.
    template <class T>
    T decode(std::string_view key) {
        T out{};
        void* node = fieldNode(key);
        if (!node) return out;
        if (!decodeNode(node, out)) {
            failed_ = true;
            return T{};
        }
        return out;
    }
    bool containsValueForKey(std::string_view key) const;
    // For decoders that find a value they cannot accept: the archive answers nothing.
    void fail() { failed_ = true; }
    bool failed() const { return failed_; }

private:
    // A node after following its UID: `node` is the stored value, `uid` its index
    // in "$objects" (0 with isNull for "$null", also 0 for an inline value).
    struct Resolved {
        void* node = nullptr;
        uint64_t uid = 0;
        bool isNull = false;
    };

    explicit KeyedUnarchiver(const ArchiveRegistry& registry) : registry_(registry) {}

    template <class T>
    bool decodeNode(void* node, T& out) {
        if (failed_) return false;
        if constexpr (archive_detail::IsOptional<T>::value) {
            auto r = resolve(node);
            if (!r) return false;
            if (r->isNull) {
                out.reset();
                return true;
            }
            typename T::value_type inner{};
            if (!decodeNode(node, inner)) return false;
            out = std::move(inner);
            return true;
        } else if constexpr (archive_detail::IsSharedPtr<T>::value) {
            using Record = std::remove_const_t<typename T::element_type>;
            static_assert(std::is_base_of_v<Archivable, Record>, "records derive from Archivable");
            auto r = resolve(node);
            if (!r) return false;
            if (r->isNull) {
                out = nullptr;
                return true;
            }
            auto typed = std::dynamic_pointer_cast<Record>(objectAt(*r));
            if (!typed) return false;
            out = std::move(typed);
            return true;
        } else if constexpr (std::is_same_v<T, bool>) {
            auto b = booleanAt(node);
            if (!b) return false;
            out = *b;
            return true;
        } else if constexpr (std::is_integral_v<T>) {
            auto i = integerAt(node);
            if (!i || !std::in_range<T>(*i)) return false;
            out = static_cast<T>(*i);
            return true;
        } else if constexpr (std::is_floating_point_v<T>) {
            auto d = realAt(node);
            if (!d) return false;
            out = static_cast<T>(*d);
            return true;
        } else if constexpr (std::is_same_v<T, std::string>) {
            auto s = textAt(node);
            if (!s) return false;
            out = std::move(*s);
            return true;
        } else if constexpr (archive_detail::IsVector<T>::value) {
            auto items = arrayItems(node);
            if (!items || !enter()) return false;
            out.clear();
            out.reserve(items->size());
            bool ok = true;
            for (void* item : *items) {
                typename T::value_type element{};
                if (!(ok = decodeNode(item, element))) break;
                out.push_back(std::move(element));
            }
            leave();
            return ok;
        } else if constexpr (archive_detail::IsTextMap<T>::value) {
            auto items = dictionaryItems(node);
            if (!items || !enter()) return false;
            out.clear();
            bool ok = true;
            for (auto& [key, item] : *items) {
                typename T::mapped_type element{};
                if (!(ok = decodeNode(item, element))) break;
                out.insert_or_assign(std::move(key), std::move(element));
            }
            leave();
            return ok;
        } else {
            static_assert(archive_detail::kUnsupported<T>, "this type cannot be unarchived");
            return false;
        }
    }

    bool open(std::string_view bytes);
    void* fieldNode(std::string_view key) const;
    std::optional<Resolved> resolve(void* node) const;
    std::optional<bool> booleanAt(void* node) const;
    std::optional<int64_t> integerAt(void* node) const;
    std::optional<double> realAt(void* node) const;
    std::optional<std::string> textAt(void* node) const;
    std::optional<std::string> classNameOf(void* record) const;
    // The members of an NSArray entry / an NSDictionary entry (keys checked as texts).
    std::optional<std::vector<void*>> arrayItems(void* node) const;
    std::optional<std::vector<std::pair<std::string, void*>>> dictionaryItems(void* node) const;
    // The record at a resolved UID, made once through its registered decoder.
    std::shared_ptr<Archivable> objectAt(const Resolved& r);
    bool enter();
    void leave() { --depth_; }

    const ArchiveRegistry& registry_;
    PropertyList::Node tree_;
    std::vector<void*> objects_;
    void* root_ = nullptr;
    std::vector<void*> frames_;  // records being decoded, innermost last
    std::map<uint64_t, std::shared_ptr<Archivable>> decoded_;
    std::set<uint64_t> inProgress_;
    int depth_ = 0;
    bool failed_ = false;
};

}  // namespace platform
