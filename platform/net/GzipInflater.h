// Streaming gzip (and zlib) inflation for HTTP bodies, with a cap on the
// inflated size so that a small compressed answer cannot fill memory.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include <zlib.h>

namespace platform {

class GzipInflater {
public:
    enum class Status { Ok, Corrupt, TooLarge };

    GzipInflater();
    ~GzipInflater();
    GzipInflater(const GzipInflater&) = delete;
    GzipInflater& operator=(const GzipInflater&) = delete;

    // Inflates the next piece of the compressed stream, appending to `out`,
    // which may not grow beyond `limit` bytes.
    Status feed(std::string_view data, std::string& out, size_t limit);
    // True once the compressed stream has ended properly.
    bool finished() const { return finished_; }

    // Inflates a whole body; Corrupt also for a stream that stops short.
    static Status inflateAll(std::string_view data, std::string& out, size_t limit);

private:
    z_stream stream_{};
    bool ready_ = false;
    bool finished_ = false;
};

}  // namespace platform
