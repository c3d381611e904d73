// The device's identity, read from the settings and the host.
#include "platform/device/DeviceInfo.h"

#include <algorithm>
#include <cstdio>
#include <memory>
#include <mutex>

#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <sys/socket.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <openssl/evp.h>

#include "platform/device/Log.h"

namespace platform {

namespace {

// Never destroyed: worker threads may still read the device while the
// process exits.
std::mutex& currentMutex() {
    static auto* m = new std::mutex;
    return *m;
}
std::optional<DeviceInfo>& installedDevice() {
    static auto* d = new std::optional<DeviceInfo>;
    return *d;
}

// The device last read from the settings and the host, with the settings it
// was read from: reading the host's interfaces is too slow for every request.
struct ReadDevice {
    Settings settings;
    DeviceInfo device;
};
std::optional<ReadDevice>& readDevice() {
    static auto* d = new std::optional<ReadDevice>;
    return *d;
}

// Whether the device read from `a` also stands for `b`.
bool describeSameDevice(const Settings& a, const Settings& b) {
    // Compares just the settings that fromSettings reads. A setting newly used there must be added
    // here too, or current() keeps returning the device read with its old value.
    return a.macInterface == b.macInterface && a.bundleIdentifier == b.bundleIdentifier &&
           a.deviceModel == b.deviceModel && a.systemVersion == b.systemVersion;
}

std::string lowerHex(const unsigned char* bytes, size_t size) {
    static constexpr char hex[] = "0123456789abcdef";
    std::string out;
    out.reserve(size * 2);
    for (size_t i = 0; i < size; ++i) {
        // High half first: 0xA7 gives index 10, then 7, so "a7".
        out += hex[bytes[i] >> 4];
        out += hex[bytes[i] & 0x0F];
    }
    return out;
}

}  // namespace

DeviceInfo DeviceInfo::fromSettings(const Settings& settings) {
    DeviceInfo device;
    device.setBundleIdentifier(settings.bundleIdentifier);
    device.setModel(settings.deviceModel);
    device.setSystemVersion(settings.systemVersion);
    if (auto mac = hostMacAddress(settings.macInterface)) {
        device.setMacAddress(*mac);
    } else if (!settings.macInterface.empty()) {
        // Warns only for an interface named in the settings. With an empty name the default MAC
        // text stays without a message.
        Log::logger()->warn("network interface \"{}\" has no hardware address; using {}", settings.macInterface,
                            kNoMacAddress);
    }
    utsname names{};
    // On failure the machine name stays "unknown".
    if (uname(&names) == 0) device.setMachine(names.machine);
    long pages = sysconf(_SC_PHYS_PAGES), pageSize = sysconf(_SC_PAGE_SIZE);
    // sysconf returns -1 when a value is not available, and then the default memory size stays.
    // The cast comes before the product so that it is computed in 64 bits: 2097152 pages of 4096
    // bytes give 8589934592.
    if (pages > 0 && pageSize > 0) device.setPhysicalMemory(static_cast<uint64_t>(pages) * pageSize);
    return device;
}

DeviceInfo DeviceInfo::current() {
    std::lock_guard lock(currentMutex());
    // An installed device wins before the settings or the host are looked at.
    if (installedDevice()) return *installedDevice();
    Settings settings = Settings::current();
    auto& read = readDevice();
    if (!read || !describeSameDevice(read->settings, settings)) {
        DeviceInfo device = fromSettings(settings);
        // The device is built before the settings are moved into the cache, because fromSettings
        // still needs them.
        read = ReadDevice{std::move(settings), std::move(device)};
    }
    // Returned by value, copied while the lock is held, so a later reset cannot affect the caller.
    return read->device;
}

void DeviceInfo::hostChanged() {
    std::lock_guard lock(currentMutex());
    // Clears only the device read from the host; one set with setCurrent stays in force.
    readDevice().reset();
}

void DeviceInfo::setCurrent(const DeviceInfo& device) {
    std::lock_guard lock(currentMutex());
    installedDevice() = device;
}

void DeviceInfo::resetCurrent() {
    std::lock_guard lock(currentMutex());
    // The device read earlier is kept, so the next current() can reuse it if the settings still
    // match.
    installedDevice().reset();
}

// The two texts are joined without a separator. The id follows the MAC text, so it changes when
// another interface supplies the address.
std::string DeviceInfo::uid() const { return md5Hex(macAddress_ + bundleIdentifier_); }

void DeviceInfo::setMachine(std::string machine) {
    // For example, "Phone4,1" becomes "Phone4.1".
    std::replace(machine.begin(), machine.end(), ',', '.');
    machine_ = std::move(machine);
}

std::string DeviceInfo::macText(const unsigned char bytes[6]) {
    // Six pairs of digits and five colons make 17 characters, plus the closing NUL.
    char buffer[18];
    std::snprintf(buffer, sizeof buffer, "%02X:%02X:%02X:%02X:%02X:%02X", bytes[0], bytes[1], bytes[2], bytes[3],
                  bytes[4], bytes[5]);
    return buffer;
}

std::optional<std::string> DeviceInfo::hostMacAddress(std::string_view interfaceName) {
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0) return std::nullopt;
    // Made once getifaddrs has succeeded; it frees the list on every return below.
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> guard(list, freeifaddrs);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // An interface can appear once per address family and may have no address at all. Only
        // AF_PACKET entries carry the hardware address.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_PACKET || !entry->ifa_name) continue;
        // With an empty name this skips loopback interfaces, otherwise every interface but the
        // named one.
        if (interfaceName.empty() ? (entry->ifa_flags & IFF_LOOPBACK) != 0 : interfaceName != entry->ifa_name)
            continue;
        const auto* link = reinterpret_cast<const sockaddr_ll*>(entry->ifa_addr);
        // macText reads exactly six bytes, so other address lengths are passed over.
        if (link->sll_halen != 6) continue;
        const unsigned char* bytes = link->sll_addr;
        // An all-zero address identifies nothing; the search goes on to the next entry.
        if (std::all_of(bytes, bytes + 6, [](unsigned char b) { return b == 0; })) continue;
        return macText(bytes);
    }
    return std::nullopt;
}

std::string DeviceInfo::md5Hex(std::string_view bytes) {
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    // MD5 fills 16 bytes and sets size to 16, hence 32 characters. A failed digest gives an empty
    // string, which uid() passes on.
    if (EVP_Digest(bytes.data(), bytes.size(), digest, &size, EVP_md5(), nullptr) != 1) return {};
    return lowerHex(digest, size);
}

std::string DeviceInfo::tokenText(std::string_view bytes) {
    std::string out = "<";
    for (size_t i = 0; i < bytes.size(); ++i) {
        // The blank goes before bytes 4, 8 and so on, so none trails: 01 02 03 04 05 gives
        // "<01020304 05>", and no bytes give "<>".
        if (i > 0 && i % 4 == 0) out += ' ';
        auto b = static_cast<unsigned char>(bytes[i]);
        out += lowerHex(&b, 1);
    }
    out += '>';
    return out;
}

}  // namespace platform
