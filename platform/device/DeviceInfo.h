// The simulated phone's identity: MAC text, the MD5 device identifier, model,
// system name and version, machine name, locale, memory and screen. A plain
// value: tests build one and change what they need with the setters; the
// process-wide current one comes from the settings and the host (network
// interface, uname, memory) unless a test or the console installs another.
// Also the text forms the client sends: the MAC text and the device token.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/device/Settings.h"
#include "platform/foundation/Geometry.h"

namespace platform {

class DeviceInfo {
public:
    // The MAC text used when the host has no interface with a hardware address.
    static constexpr const char* kNoMacAddress = "02:00:00:00:00:00";

    // Fixed neutral values that touch no host state (MAC kNoMacAddress, machine
    // "unknown"); the start of a test's device.
    DeviceInfo() = default;

    // The device the settings describe, on this host: MAC of the configured
    // interface (or of the first one with a hardware address), uname machine
    // name, physical memory.
    static DeviceInfo fromSettings(const Settings& settings);

    // The process-wide device: the installed one, else fromSettings(Settings::current()),
    // read from the host once and again only after the settings describing the
    // device change or hostChanged() is called.
    static DeviceInfo current();
    // The host's facts (its interfaces) may have changed: the next current()
    // reads them again. Called on a network change.
    static void hostChanged();
    static void setCurrent(const DeviceInfo& device);
    // Back to the device the current settings describe.
    static void resetCurrent();

    // "%02X:%02X:%02X:%02X:%02X:%02X".
    const std::string& macAddress() const { return macAddress_; }
    void setMacAddress(std::string mac) { macAddress_ = std::move(mac); }
    const std::string& bundleIdentifier() const { return bundleIdentifier_; }
    void setBundleIdentifier(std::string id) { bundleIdentifier_ = std::move(id); }
    // Lower-case hex MD5 (32 characters) of the MAC text followed by the bundle identifier.
    std::string uid() const;

    const std::string& model() const { return model_; }
    void setModel(std::string model) { model_ = std::move(model); }
    const std::string& systemName() const { return systemName_; }
    void setSystemName(std::string name) { systemName_ = std::move(name); }
    const std::string& systemVersion() const { return systemVersion_; }
    void setSystemVersion(std::string version) { systemVersion_ = std::move(version); }
    // The machine name as uname reports it, every "," replaced by ".".
    const std::string& machine() const { return machine_; }
    void setMachine(std::string machine);
    const std::string& locale() const { return locale_; }
    void setLocale(std::string locale) { locale_ = std::move(locale); }
    uint64_t physicalMemory() const { return physicalMemory_; }
    void setPhysicalMemory(uint64_t bytes) { physicalMemory_ = bytes; }
    // The screen in points, and points to pixels.
    Size screenSize() const { return screenSize_; }
    void setScreenSize(Size size) { screenSize_ = size; }
    double screenScale() const { return screenScale_; }
    void setScreenScale(double scale) { screenScale_ = scale; }

    // The MAC text of six bytes.
    static std::string macText(const unsigned char bytes[6]);
    // The MAC text of the named interface, or of the first non-loopback one
    // with a non-zero hardware address when the name is empty.
    static std::optional<std::string> hostMacAddress(std::string_view interfaceName);
    // Lower-case hexadecimal MD5 digest of the bytes.
    static std::string md5Hex(std::string_view bytes);
    // The platform's text form of a device token: "<", the bytes in lower-case
    // hex, a blank after every four bytes but the last, ">".
    static std::string tokenText(std::string_view bytes);

private:
    std::string macAddress_ = kNoMacAddress;
    std::string bundleIdentifier_ = Settings{}.bundleIdentifier;
    std::string model_ = Settings{}.deviceModel;
    std::string systemName_ = "PhoneOS";
    std::string systemVersion_ = Settings{}.systemVersion;
    std::string machine_ = "unknown";
    std::string locale_ = "zh_CN";
    uint64_t physicalMemory_ = 512ull * 1024 * 1024;
    Size screenSize_{320, 480};
    double screenScale_ = 2.0;
};

}  // namespace platform
