// Property lists (XML and binary) read into and written from Value, through libplist.
//
// Mapping, both ways:
//   dictionary <-> object (key order kept)     array   <-> array
//   string     <-> string (UTF-8)              integer <-> signed integer
//   real       <-> float                       boolean <-> boolean
//   data       <-> binary (Value::binary, no subtype)
//   date       <-> the tagged object {"$date": seconds since 1970 as a real}
//                  (binary plists keep the seconds exactly, XML ones whole seconds)
//   UID        ->  {"CF$UID": n}, as XML plists spell it (read only)
// A Value holding null, an unsigned integer above INT64_MAX, a text or key with a
// NUL in it or bytes that are not UTF-8, or a malformed date tag cannot be
// written: the writers answer nothing.
//
// Input is untrusted: anything that is not a well-formed property list, is larger
// than maxInputBytes, nests deeper than maxDepth or (binary) has a dictionary key
// holding a NUL answers nothing. All functions
// are thread-safe.
#pragma once

#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Value.h"

namespace platform {

class PropertyList {
public:
    enum class Format { XML, Binary };

    static constexpr size_t maxInputBytes = 64u * 1024u * 1024u;
    static constexpr int maxDepth = 512;

    // Reads an XML or binary property list file; nothing when the file is missing,
    // unreadable or not a property list.
    static std::optional<Value> read(const std::filesystem::path& path);
    // Reads XML or binary property-list bytes (the form is recognised by its start).
    static std::optional<Value> parse(std::string_view bytes);
    static std::optional<std::string> toXML(const Value& v);
    static std::optional<std::string> toBinary(const Value& v);
    // Writes `v` to `path` atomically (a temporary file in the same folder, then a
    // rename); false, with any old file left as it was, when `v` cannot be written.
    static bool write(const std::filesystem::path& path, const Value& v, Format format = Format::XML);

    // --- Shared with the keyed archiver ---

    // Owns a libplist tree (plist_t); frees it on destruction.
    struct NodeDeleter {
        void operator()(void* node) const;
    };
    using Node = std::unique_ptr<void, NodeDeleter>;
    // Parses property-list bytes into a libplist tree after the size and depth
    // checks; null on any failure.
    static Node parseNode(std::string_view bytes);
    // Serialises a libplist tree; nothing when libplist fails.
    static std::optional<std::string> serializeNode(void* node, Format format);
    // The bytes of a file of at most maxInputBytes; nothing when it cannot be read.
    static std::optional<std::string> readFile(const std::filesystem::path& path);
};

}  // namespace platform
