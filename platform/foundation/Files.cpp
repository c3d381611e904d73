// File helpers: copies and writes through a temporary name, removal, sizes, space
// and the safe-join check.
#include "platform/foundation/Files.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>

namespace platform {

namespace fs = std::filesystem;

namespace {

// One write may take only part of the data, so the loop moves on by what was accepted: if 4 of 10
// bytes go out, the next call offers the remaining 6.
bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            // An interrupted call wrote nothing, so the same range is tried again.
            if (errno == EINTR) continue;
            return false;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

// Creates a unique temporary beside `target`, lets `fill` write it, flushes it
// to disk and renames it over the target. The temporary never outlives a failure.
bool replaceThroughTemporary(const fs::path& target, const std::function<bool(int fd)>& fill) {
    // An empty path or one ending in a slash names no file to replace.
    if (target.filename().empty()) return false;
    std::string pattern = target.string() + ".XXXXXX";
    // mkstemp fills in the X characters in place, so from here on pattern holds the temporary's
    // real name.
    int fd = ::mkstemp(pattern.data());
    if (fd < 0) return false;
    bool ok = fill(fd);
    // The call stands before "&& ok" so that it runs even after a failed fill. The same order
    // below ensures that the descriptor is closed on every path.
    ok = (::fsync(fd) == 0) && ok;
    ok = (::close(fd) == 0) && ok;
    // mkstemp creates the file readable and writable by its owner only, so the mode is widened
    // before the rename makes it visible under the target name.
    if (ok) {
        ::chmod(pattern.c_str(), 0644);
        ok = ::rename(pattern.c_str(), target.c_str()) == 0;
    }
    if (!ok) ::unlink(pattern.c_str());
    return ok;
}

}  // namespace

bool Files::exists(const fs::path& path) {
    std::error_code ec;
    return fs::exists(path, ec);
}

bool Files::copy(const fs::path& from, const fs::path& to) {
    int in = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    struct stat st {};
    // Checks the opened descriptor rather than the path, so the file examined is the very one
    // copied; a folder is refused here.
    if (::fstat(in, &st) != 0 || !S_ISREG(st.st_mode)) {
        ::close(in);
        return false;
    }
    // Returning false on a failed read or write makes the helper drop the temporary, so a
    // half-copied file never reaches the target.
    bool ok = replaceThroughTemporary(to, [in](int out) {
        char buffer[64 * 1024];
        for (;;) {
            ssize_t n = ::read(in, buffer, sizeof buffer);
            if (n == 0) return true;
            if (n < 0) {
                if (errno == EINTR) continue;
                return false;
            }
            if (!writeAll(out, buffer, static_cast<size_t>(n))) return false;
        }
    });
    ::close(in);
    return ok;
}

bool Files::writeAtomic(const fs::path& path, std::string_view bytes) {
    return replaceThroughTemporary(path, [bytes](int fd) { return writeAll(fd, bytes.data(), bytes.size()); });
}

std::optional<std::string> Files::read(const fs::path& path) {
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) return std::nullopt;
    std::ifstream in(path, std::ios::binary);
    if (!in) return std::nullopt;
    std::ostringstream out;
    out << in.rdbuf();
    // For an empty file the insertion sets failbit on out, not badbit on in, so the answer is an
    // empty text rather than nothing.
    if (in.bad()) return std::nullopt;
    return std::move(out).str();
}

bool Files::removeAll(const fs::path& path) {
    std::error_code ec;
    fs::remove_all(path, ec);
    std::error_code ec2;
    // The status is taken without following links, so a link whose target is gone still counts as
    // something left at the path.
    return !fs::exists(fs::symlink_status(path, ec2));
}

uint64_t Files::folderSize(const fs::path& path) {
    std::error_code ec;
    fs::file_status status = fs::symlink_status(path, ec);
    if (ec) return 0;
    if (fs::is_regular_file(status)) {
        uint64_t size = fs::file_size(path, ec);
        return ec ? 0 : size;
    }
    if (!fs::is_directory(status)) return 0;
    uint64_t total = 0;
    fs::recursive_directory_iterator it(path, fs::directory_options::skip_permission_denied, ec);
    for (fs::recursive_directory_iterator end; !ec && it != end; it.increment(ec)) {
        // Kept apart from ec, which controls the walk: a file whose size cannot be read is skipped
        // and the loop goes on, while a failed increment ends it with the total so far.
        std::error_code entryError;
        if (it->is_regular_file(entryError) && !it->is_symlink(entryError)) {
            uint64_t size = it->file_size(entryError);
            if (!entryError) total += size;
        }
    }
    return total;
}

std::optional<Files::Space> Files::space(const fs::path& path) {
    struct statvfs vfs {};
    if (::statvfs(path.c_str(), &vfs) != 0) return std::nullopt;
    Space s;
    // Block counts are in units of f_frsize, so 1000 blocks of 4096 bytes give 4096000. The cast
    // comes first to make the product 64 bits wide.
    s.free = static_cast<uint64_t>(vfs.f_bavail) * vfs.f_frsize;
    s.total = static_cast<uint64_t>(vfs.f_blocks) * vfs.f_frsize;
    return s;
}

bool Files::isPlainName(std::string_view component) {
    if (component.empty() || component == "." || component == "..") return false;
    // The length is given explicitly because the set contains a NUL, at which a plain literal
    // would end after two characters.
    return component.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::optional<fs::path> Files::safeJoin(const fs::path& dir, std::string_view component) {
    if (!isPlainName(component)) return std::nullopt;
    // Joining an absolute path would discard dir altogether; the check above rules that out by
    // refusing every slash.
    return dir / fs::path(std::string(component));
}

}  // namespace platform
