// Byte ranges of HTTP: what a "Range: bytes=..." header asks of a resource of a
// known length (single ranges "a-b", "a-" and "-n"), and the parts of a
// "Content-Range" answer header. Used by the file server, the test origin and
// the client's resume.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace platform {

class ByteRange {
public:
    enum class Kind {
        Whole,          // no usable Range header (absent, malformed or several ranges): 200
        Partial,        // bytes first..last (inclusive) of the resource: 206
        Unsatisfiable,  // the range lies outside the resource: 416
    };

    // Reads a Range header value against a resource of `length` bytes; an
    // end past the resource is cut to its last byte.
    static ByteRange fromHeader(std::string_view header, uint64_t length);

    Kind kind() const { return kind_; }
    uint64_t first() const { return first_; }
    uint64_t last() const { return last_; }
    uint64_t size() const { return kind_ == Kind::Partial ? last_ - first_ + 1 : 0; }
    // "bytes first-last/length" for a partial answer, "bytes */length" for 416.
    std::string contentRange(uint64_t length) const;

    // The parts of a Content-Range value: "bytes 100-199/1000" gives start 100
    // and total 1000, "bytes */1000" total 1000 only.
    struct ContentRange {
        std::optional<uint64_t> start;
        std::optional<uint64_t> total;
    };
    static ContentRange parseContentRange(std::string_view value);

private:
    Kind kind_ = Kind::Whole;
    uint64_t first_ = 0;
    uint64_t last_ = 0;
};

}  // namespace platform
