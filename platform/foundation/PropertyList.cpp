// Property lists through libplist: the Value mapping, the checks made before
// libplist sees untrusted bytes.
#include "platform/foundation/PropertyList.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include <plist/plist.h>

#include "platform/foundation/Files.h"
#include "platform/foundation/Text.h"

namespace platform {

namespace {

// Seconds between 1970-01-01 and 2001-01-01, the epoch of property-list dates.
constexpr double kDateEpochOffset = 978307200.0;
// Marks a date inside a Value: an object with this single key and a number of Unix seconds.
// toValue writes that shape and fromValue recognises it, so both must change together.
constexpr const char* kDateTag = "$date";

bool startsWith(std::string_view s, std::string_view prefix) {
    return s.size() >= prefix.size() && s.compare(0, prefix.size(), prefix) == 0;
}

// --- Depth checks. libplist parses nested containers recursively and overflows the
// stack on deep input, so nesting is measured before it parses anything.

// XML: counts open <array>/<dict> elements. Comments, CDATA and processing
// instructions are skipped; text cannot hold a raw '<'.
bool xmlNestingWithinLimit(std::string_view s, int limit) {
    int depth = 0;
    size_t i = 0;
    // Moves i just behind the next terminator. A missing terminator moves it to the end of the
    // input, which finishes the loop.
    auto skipPast = [&](std::string_view end) {
        size_t at = s.find(end, i);
        i = at == std::string_view::npos ? s.size() : at + end.size();
    };
    // The name must be followed by a delimiter, so "<dict>" and "<dict/>" match but "<dictionary>"
    // does not.
    auto opens = [&](std::string_view name) {
        if (s.compare(i + 1, name.size(), name) != 0) return false;
        size_t after = i + 1 + name.size();
        if (after >= s.size()) return false;
        char c = s[after];
        return c == '>' || c == '/' || c == ' ' || c == '\t' || c == '\n' || c == '\r';
    };
    while ((i = s.find('<', i)) != std::string_view::npos) {
        std::string_view rest = s.substr(i);
        if (startsWith(rest, "<!--")) {
            skipPast("-->");
        } else if (startsWith(rest, "<![CDATA[")) {
            skipPast("]]>");
        } else if (startsWith(rest, "<?") || startsWith(rest, "<!")) {
            // Has to follow the comment and CDATA tests, since those also begin with "<!" and may
            // contain a '>' before their real end.
            skipPast(">");
        } else if (startsWith(rest, "</array") || startsWith(rest, "</dict")) {
            // A stray closing tag must not take the depth below zero, or later opening tags would
            // be undercounted.
            if (depth > 0) --depth;
            skipPast(">");
        } else if (opens("array") || opens("dict")) {
            size_t end = s.find('>', i);
            if (end == std::string_view::npos) return true;  // unterminated: libplist refuses it
            // A self-closing element adds no level. With a limit of 2, "<array><dict/><array>"
            // reaches depth 2 and passes, and one more "<array>" makes 3 and is refused.
            if (s[end - 1] != '/' && ++depth > limit) return false;
            i = end + 1;
        } else {
            ++i;
        }
    }
    return true;
}

// Needs n readable bytes at p and n of at most 8, which the callers check first. The bytes 01 02
// give 258.
uint64_t readBigEndian(const unsigned char* p, size_t n) {
    uint64_t v = 0;
    for (size_t k = 0; k < n; ++k) v = (v << 8) | p[k];
    return v;
}

// Binary: walks the object table from the top object without recursion and answers
// false for a malformed table, a reference cycle, nesting deeper than `limit`, or a
// dictionary key holding a NUL (libplist aborts the process on reading one).
bool binaryTableIsSafe(std::string_view s, int limit) {
    const auto* b = reinterpret_cast<const unsigned char*>(s.data());
    const uint64_t len = s.size();
    // Room for the 8-byte header and the 32-byte trailer; without it the subtractions of 32 below
    // would wrap around.
    if (len < 8 + 32) return false;
    const unsigned char* trailer = b + len - 32;
    const uint64_t offsetSize = trailer[6];
    const uint64_t refSize = trailer[7];
    const uint64_t count = readBigEndian(trailer + 8, 8);
    const uint64_t top = readBigEndian(trailer + 16, 8);
    const uint64_t tableAt = readBigEndian(trailer + 24, 8);
    if (offsetSize < 1 || offsetSize > 8 || refSize < 1 || refSize > 8) return false;
    if (tableAt < 8 || tableAt > len - 32 || count == 0) return false;
    // Divides instead of multiplying, as count * offsetSize could overflow. With 8 bytes between
    // the table's start and the trailer and 2-byte offsets, at most 4 objects fit. This also
    // bounds the state vector allocated from count further down.
    if (count > (len - 32 - tableAt) / offsetSize || top >= count) return false;

    // obj must already be below count. An object has to start after the header and before the
    // offset table.
    auto offsetOf = [&](uint64_t obj, uint64_t& at) {
        at = readBigEndian(b + tableAt + obj * offsetSize, offsetSize);
        return at >= 8 && at < tableAt;
    };
    // The object's marker type, its count (from the marker or the integer after
    // it) and where its contents start.
    auto headerOf = [&](uint64_t obj, unsigned& type, uint64_t& n, uint64_t& from) {
        uint64_t at = 0;
        if (!offsetOf(obj, at)) return false;
        // The high four bits give the type and the low four the count, so 0xA3 is an array of 3.
        type = b[at] >> 4;
        n = b[at] & 0x0F;
        from = at + 1;
        if (n != 0x0F || type <= 0x3) return true;  // scalars never carry a count
        if (from >= tableAt || (b[from] >> 4) != 0x1) return false;
        // The integer's low bits are a power of two. For 5F 11 01 00 the width is 2, the count is
        // 256 and the contents start 4 bytes after the marker.
        const uint64_t width = uint64_t(1) << (b[from] & 0x0F);
        if (width > 8 || from + 1 + width > tableAt) return false;
        n = readBigEndian(b + from + 1, width);
        from += 1 + width;
        return true;
    };
    // Children of a container: where its references start and how many there are.
    auto childrenOf = [&](uint64_t obj, uint64_t& refsAt, uint64_t& n, bool& isDictionary) {
        unsigned type = 0;
        if (!headerOf(obj, type, n, refsAt)) return false;
        isDictionary = type == 0xD;
        // Arrays, the two set types and dictionaries hold references; everything else is a leaf
        // with no children.
        if (type != 0xA && type != 0xB && type != 0xC && type != 0xD) {
            n = 0;
            return true;
        }
        if (type == 0xD) {
            // Tested before doubling so that the product cannot wrap to a small number. A
            // dictionary of 3 entries has 6 references.
            if (n > std::numeric_limits<uint64_t>::max() / 2) return false;
            n *= 2;
        }
        // headerOf leaves refsAt no further than tableAt, so the subtraction cannot wrap, and
        // dividing avoids an overflowing n * refSize.
        return n <= (tableAt - refsAt) / refSize;
    };
    // A key must be a text without a NUL in it (ASCII bytes or UTF-16 units).
    auto isSafeKey = [&](uint64_t obj) {
        unsigned type = 0;
        uint64_t n = 0, from = 0;
        if (!headerOf(obj, type, n, from)) return false;
        if (type != 0x5 && type != 0x6) return true;  // not a text: libplist refuses it itself
        // UTF-16 is tested two bytes at a time, because an ordinary letter such as 00 41 contains
        // a zero byte without being a NUL.
        const uint64_t unit = type == 0x6 ? 2 : 1;
        if (n > (tableAt - from) / unit) return false;
        for (uint64_t k = 0; k < n; ++k)
            if (readBigEndian(b + from + k * unit, unit) == 0) return false;
        return true;
    };

    // 0: not seen; kBusy: on the current path; otherwise the height below it.
    constexpr uint16_t kBusy = 0xFFFF;
    // Remembering heights means a shared object is walked once. Without it, a chain of arrays that
    // each refer twice to the next would double the work at every level. Heights never exceed the
    // limit, which therefore has to stay below kBusy.
    std::vector<uint16_t> state(count, 0);
    struct Frame {
        // next is the number of references already taken out of n. height counts the object
        // itself, so a leaf has height 1.
        uint64_t obj, refsAt, n, next;
        uint16_t height;
        bool isDictionary;
    };
    std::vector<Frame> path;
    // Scalars are pushed too and so use up a level: an array holding one number needs a limit of
    // at least 2.
    auto enter = [&](uint64_t obj) {
        Frame f{obj, 0, 0, 0, 1, false};
        if (!childrenOf(obj, f.refsAt, f.n, f.isDictionary)) return false;
        state[obj] = kBusy;
        path.push_back(f);
        return path.size() <= static_cast<size_t>(limit);
    };
    if (!enter(top)) return false;
    while (!path.empty()) {
        // This reference becomes invalid when enter() grows the vector or the frame is popped, so
        // nothing below may use it after either.
        Frame& f = path.back();
        if (f.next == f.n) {
            state[f.obj] = f.height;
            const uint16_t h = f.height;
            path.pop_back();
            // The parent ends up one higher than its tallest child: an array of numbers has height
            // 2, and an array around that has height 3.
            if (!path.empty() && h + 1 > path.back().height) path.back().height = h + 1;
            continue;
        }
        const uint64_t child = readBigEndian(b + f.refsAt + f.next * refSize, refSize);
        // Advanced before descending, so the walk resumes at the following reference when the
        // child is done. The key test relies on it as well: with 6 references, next is 1 to 3 for
        // the keys.
        ++f.next;
        // Must precede the lookups below, which use child as an index into the offset table and
        // state.
        if (child >= count) return false;
        // A dictionary lists its keys first, then its values.
        if (f.isDictionary && f.next <= f.n / 2 && !isSafeKey(child)) return false;
        if (state[child] == kBusy) return false;  // a cycle
        if (state[child] != 0) {
            // A finished object may be reached again at a deeper place. With a limit of 5, three
            // objects on the path and a child of height 3 make 6, so the table is refused without
            // walking the child again.
            if (path.size() + state[child] > static_cast<size_t>(limit)) return false;
            if (state[child] + 1 > f.height) f.height = state[child] + 1;
            continue;
        }
        if (!enter(child)) return false;
    }
    return true;
}

// --- libplist tree -> Value

// The seconds since 2001 of a date node, exactly as stored. libplist hands a
// date out as whole seconds cut toward zero and the fraction's microseconds
// without their sign, which cannot tell -0.5 from 0.5; its binary form holds
// the stored seconds as a big-endian double: "bplist00", then marker 0x33.
std::optional<double> dateSince2001(plist_t node) {
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(node, &out, &length);
    std::optional<double> seconds;
    // The node is written as a document of its own, so its only object follows the 8-byte header:
    // the marker is at byte 8 and the double fills bytes 9 to 16, 17 bytes in all.
    if (out && length >= 17 && static_cast<unsigned char>(out[8]) == 0x33) {
        const uint64_t bits = readBigEndian(reinterpret_cast<const unsigned char*>(out) + 9, 8);
        double value = 0;
        // Copies the bit pattern; readBigEndian has already put it in the machine's byte order.
        std::memcpy(&value, &bits, sizeof value);
        seconds = value;
    }
    if (out) plist_to_bin_free(out);
    return seconds;
}

// Builds an independent copy of the tree. One unsupported or too deep node makes the whole
// conversion fail, so a caller never gets a partial Value.
std::optional<Value> toValue(plist_t node, int depth) {
    if (!node || depth > PropertyList::maxDepth) return std::nullopt;
    switch (plist_get_node_type(node)) {
        case PLIST_BOOLEAN: {
            uint8_t b = 0;
            plist_get_bool_val(node, &b);
            return Value(b != 0);
        }
        case PLIST_UINT: {
            uint64_t u = 0;
            plist_get_uint_val(node, &u);
            // An all-ones pattern therefore comes back as -1.
            return Value(static_cast<int64_t>(u));  // libplist keeps signed integers as their bits
        }
        case PLIST_REAL: {
            double d = 0;
            plist_get_real_val(node, &d);
            return Value(d);
        }
        case PLIST_STRING: {
            uint64_t n = 0;
            const char* p = plist_get_string_ptr(node, &n);
            // Uses the reported length and turns a missing pointer into an empty text.
            return Value(p ? std::string(p, n) : std::string());
        }
        case PLIST_DATA: {
            uint64_t n = 0;
            const char* p = plist_get_data_ptr(node, &n);
            std::vector<uint8_t> bytes;
            if (p) bytes.assign(p, p + n);
            return Value::binary(std::move(bytes));
        }
        case PLIST_DATE: {
            auto since2001 = dateSince2001(node);
            if (!since2001 || !std::isfinite(*since2001)) return std::nullopt;
            Value date = Value::object();
            // A stored -0.5 becomes 978307199.5.
            date[kDateTag] = kDateEpochOffset + *since2001;
            return date;
        }
        case PLIST_UID: {
            uint64_t u = 0;
            plist_get_uid_val(node, &u);
            Value ref = Value::object();
            // A reference becomes an object with this one key. fromValue has no special case for
            // it and writes such an object as an ordinary dictionary.
            ref["CF$UID"] = u;
            return ref;
        }
        case PLIST_ARRAY: {
            Value array = Value::array();
            const uint32_t n = plist_array_get_size(node);
            for (uint32_t k = 0; k < n; ++k) {
                auto item = toValue(plist_array_get_item(node, k), depth + 1);
                if (!item) return std::nullopt;
                array.push_back(std::move(*item));
            }
            return array;
        }
        case PLIST_DICT: {
            Value dict = Value::object();
            plist_dict_iter it = nullptr;
            // libplist allocates the iterator, so the loop below leaves through break and the ok
            // flag instead of returning, and every exit reaches the free.
            plist_dict_new_iter(node, &it);
            if (!it) return std::nullopt;
            bool ok = true;
            for (;;) {
                char* key = nullptr;
                plist_t item = nullptr;
                plist_dict_next_item(node, it, &key, &item);
                // A null item marks the end of the dictionary.
                if (!item) {
                    std::free(key);
                    break;
                }
                auto v = key ? toValue(item, depth + 1) : std::nullopt;
                if (v) dict[std::string(key)] = std::move(*v);
                // Each key is a separate allocation. It is freed after its last use but before the
                // failure check, so both outcomes release it.
                std::free(key);
                if (!v) {
                    ok = false;
                    break;
                }
            }
            std::free(it);
            if (!ok) return std::nullopt;
            return dict;
        }
        default:
            return std::nullopt;
    }
}

// --- Value -> libplist tree (null on anything a property list cannot hold)

// libplist texts end at a NUL, and its binary writer drops what is not UTF-8.
bool isWritableText(const std::string& s) { return s.find('\0') == std::string::npos && Text::isValidUTF8(s); }

// Reverses the date case of toValue; null means the date cannot be stored.
plist_t dateNode(const Value& seconds) {
    const double unix = seconds.get<double>();
    if (!std::isfinite(unix)) return nullptr;
    const double since2001 = unix - kDateEpochOffset;
    // floor keeps the microseconds from going negative: 0.25 seconds before 2001 becomes whole -1
    // and usec 750000, where cutting toward zero would give 0 and -250000.
    double whole = std::floor(since2001);
    long long usec = std::llround((since2001 - whole) * 1e6);
    // Rounding can reach a full second, as a fraction of 0.9999999 gives 1000000, which is carried
    // over.
    if (usec >= 1000000) {
        whole += 1;
        usec -= 1000000;
    }
    // plist_new_date takes 32-bit seconds, about 68 years either side of 2001. The test comes
    // before the cast, which could not represent values beyond that.
    if (whole < std::numeric_limits<int32_t>::min() || whole > std::numeric_limits<int32_t>::max())
        return nullptr;
    return plist_new_date(static_cast<int32_t>(whole), static_cast<int32_t>(usec));
}

// The caller owns the returned tree until it is added to a container. Null means failure and is
// passed up through every level, each freeing what it had built.
plist_t fromValue(const Value& v) {
    switch (v.type()) {
        case Value::value_t::boolean:
            return plist_new_bool(v.get<bool>() ? 1 : 0);
        case Value::value_t::number_integer:
            return plist_new_uint(static_cast<uint64_t>(v.get<int64_t>()));
        case Value::value_t::number_unsigned: {
            const uint64_t u = v.get<uint64_t>();
            // Larger numbers would share their bits with negative ones: 2^63 would be read back by
            // toValue as -2^63.
            if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return nullptr;
            return plist_new_uint(u);
        }
        case Value::value_t::number_float:
            return plist_new_real(v.get<double>());
        case Value::value_t::string: {
            const auto& s = v.get_ref<const std::string&>();
            if (!isWritableText(s)) return nullptr;
            return plist_new_string(s.c_str());
        }
        case Value::value_t::binary: {
            const auto& bytes = v.get_binary();
            static const char none = 0;
            // An empty vector's data() may be null, so a valid address is passed with length 0.
            const char* p = bytes.empty() ? &none : reinterpret_cast<const char*>(bytes.data());
            return plist_new_data(p, bytes.size());
        }
        case Value::value_t::array: {
            plist_t array = plist_new_array();
            for (const auto& item : v) {
                plist_t child = fromValue(item);
                if (!child) {
                    // Children already appended belong to the array and are freed with it.
                    plist_free(array);
                    return nullptr;
                }
                plist_array_append_item(array, child);
            }
            return array;
        }
        case Value::value_t::object: {
            // The size is tested first, so begin() is never read on an empty object. A second key,
            // or a value that is not a number, makes it an ordinary dictionary.
            if (v.size() == 1 && v.begin().key() == kDateTag && v.begin().value().is_number())
                return dateNode(v.begin().value());
            plist_t dict = plist_new_dict();
            for (auto it = v.begin(); it != v.end(); ++it) {
                // A key must meet the same text rules as a value; a bad key fails the whole
                // dictionary instead of being left out.
                plist_t child = isWritableText(it.key()) ? fromValue(it.value()) : nullptr;
                if (!child) {
                    plist_free(dict);
                    return nullptr;
                }
                plist_dict_set_item(dict, it.key().c_str(), child);
            }
            return dict;
        }
        default:  // null, discarded
            // A null anywhere in the Value therefore makes the entire conversion fail.
            return nullptr;
    }
}

std::optional<std::string> serialize(const Value& v, PropertyList::Format format) {
    // Node owns the finished tree and frees it on return, whether or not writing succeeds.
    PropertyList::Node node(fromValue(v));
    if (!node) return std::nullopt;
    return PropertyList::serializeNode(node.get(), format);
}

}  // namespace

void PropertyList::NodeDeleter::operator()(void* node) const {
    // plist_free releases everything below the node too, so a Node must hold a root and not a
    // child that a container still owns.
    if (node) plist_free(static_cast<plist_t>(node));
}

PropertyList::Node PropertyList::parseNode(std::string_view bytes) {
    if (bytes.empty() || bytes.size() > maxInputBytes) return nullptr;
    plist_t root = nullptr;
    // maxInputBytes has to fit in 32 bits for this narrowing to keep the length.
    const auto n = static_cast<uint32_t>(bytes.size());
    // One test picks both the check and the parser, so each format is measured by the walk that
    // understands it.
    if (startsWith(bytes, "bplist")) {
        if (!binaryTableIsSafe(bytes, maxDepth)) return nullptr;
        plist_from_bin(bytes.data(), n, &root);
    } else {
        if (!xmlNestingWithinLimit(bytes, maxDepth)) return nullptr;
        plist_from_xml(bytes.data(), n, &root);
    }
    // root is still null if libplist refused the input, and callers test for that.
    return Node(root);
}

std::optional<std::string> PropertyList::serializeNode(void* node, Format format) {
    if (!node) return std::nullopt;
    char* out = nullptr;
    uint32_t length = 0;
    if (format == Format::XML) {
        plist_to_xml(static_cast<plist_t>(node), &out, &length);
    } else {
        plist_to_bin(static_cast<plist_t>(node), &out, &length);
    }
    if (!out) return std::nullopt;
    // The length is needed because binary output may contain zero bytes. The copy is made before
    // libplist's buffer is freed.
    std::string bytes(out, length);
    if (format == Format::XML) {
        plist_to_xml_free(out);
    } else {
        plist_to_bin_free(out);
    }
    return bytes;
}

std::optional<Value> PropertyList::parse(std::string_view bytes) {
    Node root = parseNode(bytes);
    if (!root) return std::nullopt;
    // The Value shares nothing with the tree, which is freed when root goes out of scope.
    return toValue(static_cast<plist_t>(root.get()), 0);
}

std::optional<std::string> PropertyList::toXML(const Value& v) { return serialize(v, Format::XML); }

std::optional<std::string> PropertyList::toBinary(const Value& v) { return serialize(v, Format::Binary); }

std::optional<Value> PropertyList::read(const std::filesystem::path& path) {
    // An unreadable file and a malformed one give the same empty result.
    auto bytes = readFile(path);
    if (!bytes) return std::nullopt;
    return parse(*bytes);
}

bool PropertyList::write(const std::filesystem::path& path, const Value& v, Format format) {
    // Conversion comes first, so a Value that cannot be represented fails before the file is
    // touched.
    auto bytes = serialize(v, format);
    return bytes && Files::writeAtomic(path, *bytes);
}

std::optional<std::string> PropertyList::readFile(const std::filesystem::path& path) {
    std::error_code ec;
    const auto size = std::filesystem::file_size(path, ec);
    // Rejects an oversized file before loading it into memory; parseNode checks the size again on
    // the bytes actually read.
    if (ec || size > maxInputBytes) return std::nullopt;
    return Files::read(path);
}

}  // namespace platform
