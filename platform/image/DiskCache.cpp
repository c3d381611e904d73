// DiskCache: one self-checking file per key. Layout of an entry file:
//   "KVC1", stored-at (f64), lifetime (f64), key length (u32), key,
//   data length (u64), data, hex MD5 of everything before it (32 bytes);
// numbers in little-endian byte order. The key is kept so that a read never
// answers another key's entry.
#include "platform/image/DiskCache.h"

#include <cstdint>
#include <cstring>
#include <system_error>

#include "platform/device/DeviceInfo.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"

namespace platform {

namespace {

// Stores each entry as one file that carries its own header and digest, and treats whatever does
// not check out as no entry. setData builds the whole file in memory and takes the mutex only for
// the disk work. readFresh is the one way back, used by both data and has; it reads under the
// mutex and verifies after releasing it. Expiry is judged at reading, so a stale file stays on
// disk until it is replaced, removed or cleared.
constexpr std::string_view kMagic = "KVC1";
constexpr size_t kDigestSize = 32;  // hex MD5

std::string digestOf(std::string_view bytes) { return DeviceInfo::md5Hex(bytes); }

// Widens the value's bytes to 64 bits and appends sizeof(T) of them, lowest first: a uint32_t of
// 258 becomes 02 01 00 00. T must be trivially copyable and no larger than 8 bytes.
template <class T>
void putLE(std::string& out, T value) {
    uint64_t bits = 0;
    std::memcpy(&bits, &value, sizeof(T));
    for (size_t i = 0; i < sizeof(T); ++i) out.push_back(static_cast<char>((bits >> (8 * i)) & 0xFF));
}

// Takes the value off the front of the view. With too few bytes left it returns false and changes
// neither argument, which lets readFresh chain the calls.
template <class T>
bool getLE(std::string_view& in, T& value) {
    if (in.size() < sizeof(T)) return false;
    uint64_t bits = 0;
    for (size_t i = 0; i < sizeof(T); ++i) bits |= static_cast<uint64_t>(static_cast<unsigned char>(in[i])) << (8 * i);
    std::memcpy(&value, &bits, sizeof(T));
    in.remove_prefix(sizeof(T));
    return true;
}

}  // namespace

DiskCache::DiskCache(std::filesystem::path folder) : folder_(std::move(folder)) {}

// Callers that still hold the previous instance keep it alive, and it goes on using its own
// folder.
std::shared_ptr<DiskCache> DiskCache::shared() {
    static std::mutex mutex;
    static std::shared_ptr<DiskCache> instance;
    const auto folder = Paths::caches() / "DataCache";
    std::lock_guard lock(mutex);
    if (!instance || instance->folder() != folder) instance = std::make_shared<DiskCache>(folder);
    return instance;
}

std::filesystem::path DiskCache::pathForKey(std::string_view key) const { return folder_ / DeviceInfo::md5Hex(key); }

bool DiskCache::setData(std::string_view key, std::string_view bytes, double lifetimeSeconds) {
    if (key.size() > UINT32_MAX) return false;
    std::string file;
    // The 28 is the fixed-size numbers: two 8-byte doubles, the 4-byte key length and the 8-byte
    // data length.
    file.reserve(kMagic.size() + 28 + key.size() + bytes.size() + kDigestSize);
    file.append(kMagic);
    putLE(file, now());
    putLE(file, lifetimeSeconds);
    putLE(file, static_cast<uint32_t>(key.size()));
    file.append(key);
    putLE(file, static_cast<uint64_t>(bytes.size()));
    file.append(bytes);
    const std::string digest = digestOf(file);
    // readFresh cuts the digest off by its fixed size, so one of another length would leave an
    // entry that can't be read.
    if (digest.size() != kDigestSize) return false;
    file.append(digest);

    // Held until return, so the failure path calls Files::removeAll and not remove(), which would
    // lock this non-recursive mutex again.
    std::lock_guard lock(mutex_);
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const auto path = pathForKey(key);
    if (Files::writeAtomic(path, file)) return true;
    // The old entry must not outlive a failed replacement.
    Files::removeAll(path);
    return false;
}

// An entry stored at 1000 with a lifetime of 60 is answered at 1059 and no longer at 1060.
std::optional<DiskCache::Entry> DiskCache::readFresh(std::string_view key) const {
    std::optional<std::string> file;
    {
        std::lock_guard lock(mutex_);
        file = Files::read(pathForKey(key));
    }
    // The size check also keeps the subtraction below from wrapping around.
    if (!file || file->size() < kMagic.size() + kDigestSize) return std::nullopt;
    std::string_view body(file->data(), file->size() - kDigestSize);
    if (digestOf(body) != std::string_view(file->data() + body.size(), kDigestSize)) return std::nullopt;
    if (body.substr(0, kMagic.size()) != kMagic) return std::nullopt;
    body.remove_prefix(kMagic.size());

    Entry entry;
    uint32_t keyLength = 0;
    uint64_t dataLength = 0;
    if (!getLE(body, entry.storedAt) || !getLE(body, entry.lifetime) || !getLE(body, keyLength) ||
        body.size() < keyLength || body.substr(0, keyLength) != key)
        return std::nullopt;
    body.remove_prefix(keyLength);
    // The length must match exactly: extra bytes after the data reject the entry just as missing
    // ones do.
    if (!getLE(body, dataLength) || body.size() != dataLength) return std::nullopt;
    // NaN in either number fails the comparison: such an entry is never fresh.
    if (!(now() - entry.storedAt < entry.lifetime)) return std::nullopt;
    entry.data.assign(body);
    return entry;
}

std::optional<std::string> DiskCache::data(std::string_view key) const {
    auto entry = readFresh(key);
    if (!entry) return std::nullopt;
    return std::move(entry->data);
}

bool DiskCache::has(std::string_view key) const { return readFresh(key).has_value(); }

bool DiskCache::remove(std::string_view key) {
    std::lock_guard lock(mutex_);
    return Files::removeAll(pathForKey(key));
}

bool DiskCache::clear() {
    std::lock_guard lock(mutex_);
    std::error_code ec;
    if (!std::filesystem::exists(folder_, ec)) return true;
    bool ok = true;
    // The removal stands left of && so that it still runs after an earlier one has failed.
    for (const auto& item : std::filesystem::directory_iterator(folder_, ec)) ok = Files::removeAll(item.path()) && ok;
    return ok && !ec;
}

}  // namespace platform
