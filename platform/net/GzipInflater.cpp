// Streaming gzip inflation with zlib.
#include "platform/net/GzipInflater.h"

namespace platform {

GzipInflater::GzipInflater() {
    // 15 + 32: the largest window, with the gzip or zlib header detected.
    ready_ = inflateInit2(&stream_, 15 + 32) == Z_OK;
}

GzipInflater::~GzipInflater() {
    // Only a stream that zlib has set up may be ended.
    if (ready_) inflateEnd(&stream_);
}

// Appends to `out` and keeps zlib's state between calls, so the data may be split at any byte.
// `limit` bounds the whole of `out`, including what it held before the call.
GzipInflater::Status GzipInflater::feed(std::string_view data, std::string& out, size_t limit) {
    if (!ready_) return Status::Corrupt;
    unsigned char buffer[64 * 1024];
    stream_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data.data()));
    stream_.avail_in = static_cast<uInt>(data.size());
    while (stream_.avail_in > 0) {
        // The reset waits until more input is there, so `finished_` stays true after the last
        // member.
        if (finished_) {
            // Another gzip member follows the first one.
            if (inflateReset(&stream_) != Z_OK) return Status::Corrupt;
            finished_ = false;
        }
        stream_.next_out = buffer;
        stream_.avail_out = sizeof buffer;
        int rc = inflate(&stream_, Z_NO_FLUSH);
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Status::Corrupt;
        size_t produced = sizeof buffer - stream_.avail_out;
        // Checked before appending: with a limit of 100000 and an empty `out`, a first full buffer
        // of 65536 bytes is kept and a second one is refused.
        if (out.size() + produced > limit) return Status::TooLarge;
        out.append(reinterpret_cast<const char*>(buffer), produced);
        // No output and no progress with input left would repeat forever, so it counts as corrupt.
        if (rc == Z_STREAM_END) finished_ = true;
        else if (rc == Z_BUF_ERROR && produced == 0) return Status::Corrupt;
    }
    // Output may still be pending inside zlib with all input consumed.
    while (!finished_) {
        stream_.next_out = buffer;
        stream_.avail_out = sizeof buffer;
        int rc = inflate(&stream_, Z_NO_FLUSH);
        size_t produced = sizeof buffer - stream_.avail_out;
        if (rc != Z_OK && rc != Z_STREAM_END && rc != Z_BUF_ERROR) return Status::Corrupt;
        if (out.size() + produced > limit) return Status::TooLarge;
        out.append(reinterpret_cast<const char*>(buffer), produced);
        if (rc == Z_STREAM_END) finished_ = true;
        // zlib needs more input; the answer is still Ok, as a later call may bring it.
        if (produced == 0) break;
    }
    return Status::Ok;
}

GzipInflater::Status GzipInflater::inflateAll(std::string_view data, std::string& out, size_t limit) {
    GzipInflater inflater;
    Status status = inflater.feed(data, out, limit);
    // No further data will come here, so a stream cut short, which `feed` accepts, is corrupt.
    if (status == Status::Ok && !inflater.finished()) return Status::Corrupt;
    return status;
}

}  // namespace platform
