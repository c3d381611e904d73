// The keyed archiver: stores a graph of records as a binary property list in the
// platform's keyed-archive layout:
//   { "$version": 100000, "$archiver": "NSKeyedArchiver", "$top": { "root": UID },
//     "$objects": [ "$null", ... ] }
// Each record is a dictionary of its fields plus "$class", a reference to
// { "$classname": name, "$classes": [name, superclasses..., "NSObject"] }.
// Integers, reals and booleans are stored inline in the record; texts, records,
// lists (NSArray: "NS.objects") and dictionaries (NSDictionary: "NS.keys",
// "NS.objects") are entries of "$objects" referred to by UID. A null record is a
// reference to "$null" (UID 0). A record referred to twice is written once.
//
// Values it encodes: bool, integers (up to INT64_MAX), float and double, texts,
// std::optional of any of these (nothing = the key is left out, so an absent text
// and an empty one stay apart), std::shared_ptr to an Archivable (registered in the
// ArchiveRegistry), std::vector of values and std::map from texts to values, nested
// freely. The root may be any of them: a record, a null record, a list of records,
// a dictionary of texts.
//
// Archiving fails (answers nothing) for a record of an unregistered class, a cycle
// of records, nesting deeper than archive_detail::kMaxDepth, a text or key holding
// a NUL or bytes that are not UTF-8, an unsigned integer above INT64_MAX, and a
// field key starting with "$" (those keys belong to the layout).
//
// One archiver serves one archive; the static entry points make it. Not thread-safe
// by itself; separate archives may be made on separate threads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <limits>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <variant>
#include <vector>

#include "platform/foundation/ArchiveRegistry.h"
#include "platform/foundation/Archivable.h"

namespace platform {

class KeyedArchiver {
public:
    KeyedArchiver(const KeyedArchiver&) = delete;
    KeyedArchiver& operator=(const KeyedArchiver&) = delete;

    // The binary property-list bytes of an archive of `root`; nothing on failure.
    template <class T>
    static std::optional<std::string> archivedData(const T& root,
                                                   const ArchiveRegistry& registry = ArchiveRegistry::shared()) {
        KeyedArchiver archiver(registry);
        const uint64_t ref = archiver.referenceTo(root);
        return archiver.finish(ref);
    }
    // Archives `root` into `path`, atomically; false (old file kept) on failure.
    template <class T>
    static bool archiveRootObjectToFile(const T& root, const std::filesystem::path& path,
                                        const ArchiveRegistry& registry = ArchiveRegistry::shared()) {
        auto data = archivedData(root, registry);
        return data && writeArchive(path, *data);
    }

    // Stores one field of the record being encoded (called from encodeWithCoder).
    template <class T>
    void encode(std::string_view key, const T& value) {
        using V = std::decay_t<T>;
        if constexpr (archive_detail::IsOptional<V>::value) {
            if (value) encode(key, *value);  // absent: the key is left out
        } else if constexpr (std::is_arithmetic_v<V>) {
            putField(key, scalar(value));
        } else {
            putField(key, Slot{Uid{referenceTo(value)}});
        }
    }

private:
    struct Uid {
        uint64_t value = 0;
    };
    // A value as stored in a record or as an entry of "$objects".
    using Slot = std::variant<int64_t, double, bool, Uid>;
    struct Entry {
        enum class Kind { Null, Text, Scalar, Object, Array, Dictionary, Class } kind = Kind::Null;
        std::string text;                                  // Text
        Slot scalar;                                       // Scalar
        uint64_t classRef = 0;                             // Object, Array, Dictionary
        std::vector<std::pair<std::string, Slot>> fields;  // Object
        std::vector<uint64_t> keys;                        // Dictionary
        std::vector<uint64_t> refs;                        // Array, Dictionary
        std::vector<std::string> classes;                  // Class: name, superclasses, NSObject
    };

    explicit KeyedArchiver(const ArchiveRegistry& registry);

    template <class V>
    Slot scalar(const V& v) {
        if constexpr (std::is_same_v<V, bool>) {
            return v;
        } else if constexpr (std::is_integral_v<V>) {
            if constexpr (std::is_unsigned_v<V> && sizeof(V) >= sizeof(int64_t)) {
                if (v > static_cast<V>(std::numeric_limits<int64_t>::max())) failed_ = true;
            }
            return static_cast<int64_t>(v);
        } else {
            return static_cast<double>(v);
        }
    }

    // The UID under which `v` is stored in "$objects" (adding it).
    template <class T>
    uint64_t referenceTo(const T& v) {
        using V = std::decay_t<T>;
        if constexpr (std::is_same_v<V, std::nullptr_t>) {
            return 0;
        } else if constexpr (std::is_arithmetic_v<V>) {
            return addScalar(scalar(v));
        } else if constexpr (std::is_convertible_v<const V&, std::string_view>) {
            return addText(std::string_view(v));
        } else if constexpr (archive_detail::IsOptional<V>::value) {
            return v ? referenceTo(*v) : 0;
        } else if constexpr (archive_detail::IsSharedPtr<V>::value) {
            static_assert(std::is_base_of_v<Archivable, std::remove_const_t<typename V::element_type>>,
                          "records derive from Archivable");
            return addObject(std::static_pointer_cast<const Archivable>(v));
        } else if constexpr (archive_detail::IsVector<V>::value) {
            const uint64_t uid = reserve(Entry::Kind::Array, "NSArray");
            if (!enter()) return 0;
            std::vector<uint64_t> refs;
            refs.reserve(v.size());
            for (const auto& item : v) refs.push_back(referenceTo(item));
            entries_[uid].refs = std::move(refs);
            --depth_;
            return uid;
        } else if constexpr (archive_detail::IsTextMap<V>::value) {
            const uint64_t uid = reserve(Entry::Kind::Dictionary, "NSDictionary");
            if (!enter()) return 0;
            std::vector<uint64_t> keys, refs;
            for (const auto& [key, item] : v) {
                keys.push_back(addText(key));
                refs.push_back(referenceTo(item));
            }
            entries_[uid].keys = std::move(keys);
            entries_[uid].refs = std::move(refs);
            --depth_;
            return uid;
        } else {
            static_assert(archive_detail::kUnsupported<V>, "this type cannot be archived");
            return 0;
        }
    }

    uint64_t addScalar(Slot value);
    uint64_t addText(std::string_view text);
    uint64_t addObject(std::shared_ptr<const Archivable> object);
    // Appends an entry of `kind` whose "$class" is `className`; returns its UID.
    uint64_t reserve(Entry::Kind kind, const std::string& className);
    uint64_t classRef(const std::string& className);
    void putField(std::string_view key, Slot value);
    // One level deeper into the graph; false (and the archive failed) past kMaxDepth.
    bool enter();
    std::optional<std::string> finish(uint64_t rootRef);
    static bool writeArchive(const std::filesystem::path& path, const std::string& data);

    const ArchiveRegistry& registry_;
    std::vector<Entry> entries_;
    std::map<std::string, uint64_t, std::less<>> texts_;
    std::map<std::string, uint64_t> classes_;
    std::map<const Archivable*, uint64_t> written_;
    std::set<const Archivable*> inProgress_;
    std::vector<std::shared_ptr<const Archivable>> retained_;  // keeps addresses unique while encoding
    std::vector<uint64_t> frames_;                             // records being encoded, innermost last
    int depth_ = 0;
    bool failed_ = false;
};

}  // namespace platform
