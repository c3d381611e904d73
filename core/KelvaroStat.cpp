// KelvaroStat: the beacon formats, the device figures they carry and sending.
#include "core/KelvaroStat.h"

#include <charconv>
#include <initializer_list>
#include <utility>

#include "Service/KelvaroService.h"
#include "core/AppDelegate.h"
#include "platform/device/DeviceInfo.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Clock.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/Text.h"
#include "platform/net/HttpClient.h"
#include "platform/net/NetworkMonitor.h"
#include "platform/ui/Screen.h"

using namespace platform;

namespace {

// One key of a beacon's own part, its value already in text form.
using Field = std::pair<const char*, std::string>;

// "%d" and "%f" in the C locale, whatever the process locale is.
std::string decimal(long long n) { return std::to_string(n); }

// Fixed notation with six places, independent of the locale: 1.5 gives "1.500000". The longest
// finite double takes 309 digits, a sign, the point and six decimals, 317 characters in all, so
// the 512-byte buffer holds it and the fallback text is only a backstop.
std::string sixDecimals(double d) {
    char buf[512];
    auto r = std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed, 6);
    return r.ec == std::errc() ? std::string(buf, r.ptr) : std::string("0.000000");
}

// The beacon's address: the server, the beacon's name, the common head, its
// own keys in order and the tail. Every value is escaped on its own.
std::string beaconAddress(const char* name, std::initializer_list<Field> own, const char* tailKey = "jk") {
    // One snapshot serves the MAC text here, while dev() and networkType() ask the platform again
    // for their own figures. An exit beacon comes out as
    // "dev=..&mac=..&ver=..&nt=1&usetm=1500.000000&tn=-1&jk=..".
    DeviceInfo device = DeviceInfo::current();
    std::string address = Settings::current().statServer + KelvaroStat::kPath + name + "?";
    // Only the value is escaped. Keys and the beacon name go in as written, so they must be
    // literals that are already valid in a query. The first key passes true because "?" already
    // stands before it.
    auto add = [&address](const char* key, const std::string& value, bool first = false) {
        if (!first) address += '&';
        address += key;
        address += '=';
        address += Text::escapeQueryValue(value);
    };
    add("dev", KelvaroStat::dev(), true);
    add("mac", device.macAddress());
    add("ver", KelvaroService::kClientVersion);
    add("nt", decimal(KelvaroStat::networkType()));
    // Own keys keep the order of the caller's list, between the four head keys and the tail.
    for (const auto& [key, value] : own) add(key, value);
    add(tailKey, KelvaroService::kInterfaceCode);
    return address;
}

// The field list refers to temporaries of the caller's expression. That holds because the address
// is finished before this returns; the list must not be kept for later work.
void send(const char* name, std::initializer_list<Field> own, const char* tailKey = "jk") {
    KelvaroStat::sendReportByURLString(beaconAddress(name, own, tailKey));
}

// Megabytes of a byte count read as a float, truncated.
int megabytes(double bytes) { return static_cast<int>(static_cast<float>(bytes) / 1024 / 1024); }

}  // namespace

uint64_t KelvaroStat::freeMemory() { return DeviceInfo::current().physicalMemory(); }

std::string KelvaroStat::dev() {
    DeviceInfo device = DeviceInfo::current();
    return device.model() + "_" + device.systemVersion() + "_" + device.machine();
}

// Scaling comes before the cut to whole pixels, so a fractional scale loses less than one pixel:
// 480 x 320 points at scale 2 give "960*640".
std::string KelvaroStat::screenResolution() {
    Rect bounds = Screen::bounds();
    double scale = Screen::scale();
    return decimal(static_cast<int>(bounds.height() * scale)) + "*" + decimal(static_cast<int>(bounds.width() * scale));
}

// Local Wi-Fi is asked first, since the second test accepts any status but none and would report a
// reachable Wi-Fi as 2. These numbers differ from KelvaroUtility::getNetWorkStatus, where Wi-Fi is
// 2 and no network is 0, so the two must not be mixed.
int KelvaroStat::networkType() {
    if (NetworkMonitor::isLocalWiFiReachable()) return StatNetworkTypeWiFi;
    if (NetworkMonitor::reachabilityForInternetConnection()->currentReachabilityStatus() != NetworkStatusNone) {
        return StatNetworkTypeOther;
    }
    return StatNetworkTypeNone;
}

// Each report method ends here through send(), so this one test of the server setting silences
// them all. The address has been built by then, and the device and network reads have already
// happened.
void KelvaroStat::sendReportByURLString(const std::string& address) {
    if (Settings::current().statServer.empty()) return;
    // The default time-out, no callbacks: the handle may go, the request runs on.
    HttpClient::shared().start({.url = Text::escapeAddress(address)});
}

void KelvaroStat::reportBootStrapOkBtype(float seconds, int ok, int btype) {
    // A negative time means "not measured" and must stay unscaled: 1.5 s is sent as 1500.000000,
    // but -1.0 stays -1.000000 instead of turning into -1000.
    float btime = seconds >= 0 ? seconds * 1000.0f : seconds;
    int tdisk = 0, fdisk = 0;
    // When the file system gives no figures, both disk values go out as 0 and the beacon is still
    // sent.
    if (auto space = Files::space(Paths::documents())) {
        tdisk = megabytes(static_cast<double>(space->total));
        fdisk = megabytes(static_cast<double>(space->free));
    }
    // The memory figure is divided down to megabytes before it is narrowed to int, because a byte
    // count of 2 GiB or more would not fit: 1 GiB is sent as 1024.
    send("bootstrap", {{"btype", decimal(btype)},
                       {"btime", sixDecimals(btime)},
                       {"ok", decimal(ok)},
                       {"sr", screenResolution()},
                       {"mem", decimal(static_cast<int>(freeMemory() / 1024 / 1024))},
                       {"tdisk", decimal(tdisk)},
                       {"fdisk", decimal(fdisk)}});
}

void KelvaroStat::reportExit() {
    auto app = AppDelegate::defaultAppDelegate();
    // Without a delegate the start is taken as the present moment, so the beacon reports a time
    // close to 0 instead of failing.
    double beginning = app ? app->beginningTime() : platform::now();
    // The subtraction is done in double and narrowed afterwards. A float keeps about seven
    // significant digits, so large clock values narrowed first would lose the seconds between
    // them.
    float usetm = static_cast<float>(platform::now() - beginning) * 1000.0f;
    send("exit", {{"usetm", sixDecimals(usetm)}, {"tn", decimal(-1)}});
}

// Positions are sent in the unit the caller uses; unlike the start-up and exit times, nothing is
// scaled here or in the other playback beacons. The error text may hold any characters, as
// beaconAddress escapes it.
void KelvaroStat::reportPlayFailedSvrPosErr(const std::string& hashId, const std::string& server, float pos,
                                            const std::string& error) {
    send("playfailed", {{"ih", hashId}, {"svr", server}, {"pos", sixDecimals(pos)}, {"err", error}});
}

void KelvaroStat::reportFBufferSvrOkBposBtmDrate(const std::string& hashId, const std::string& server, int ok,
                                                 float bpos, float btm, float drate) {
    send("fbuffer", {{"ih", hashId},
                     {"svr", server},
                     {"ok", decimal(ok)},
                     {"bpos", sixDecimals(bpos)},
                     {"btm", sixDecimals(btm)},
                     {"drate", sixDecimals(drate)}});
}

// Same keys as fbuffer with dpos and spos placed before bpos. Five floats in a row are easy to
// swap at a call without the compiler noticing, so keep the order of the name.
void KelvaroStat::reportDBufferSvrOkDposSposBposBtmDrate(const std::string& hashId, const std::string& server, int ok,
                                                         float dpos, float spos, float bpos, float btm, float drate) {
    send("dbuffer", {{"ih", hashId},
                     {"svr", server},
                     {"ok", decimal(ok)},
                     {"dpos", sixDecimals(dpos)},
                     {"spos", sixDecimals(spos)},
                     {"bpos", sixDecimals(bpos)},
                     {"btm", sixDecimals(btm)},
                     {"drate", sixDecimals(drate)}});
}

void KelvaroStat::reportStuckSvrOkStkposStktmDrate(const std::string& hashId, const std::string& server, int ok,
                                                   float stkpos, float stktm, float drate) {
    send("stuck", {{"ih", hashId},
                   {"svr", server},
                   {"ok", decimal(ok)},
                   {"stkpos", sixDecimals(stkpos)},
                   {"stktm", sixDecimals(stktm)},
                   {"drate", sixDecimals(drate)}});
}

void KelvaroStat::reportPlaytmSposEposVtm(const std::string& hashId, float spos, float epos, float vtm) {
    send("playtm", {{"ih", hashId}, {"spos", sixDecimals(spos)}, {"epos", sixDecimals(epos)}, {"vtm", sixDecimals(vtm)}});
}

void KelvaroStat::reportDowload(const std::string& mediaId, const std::string& hashId) {
    send("download", {{"mid", mediaId}, {"ih", hashId}});
}

void KelvaroStat::reportEVideo(const std::string& mediaId) { send("evideo", {{"mid", mediaId}}); }

void KelvaroStat::reportUserBehaviorHomePageBtnBlick(int button) { send("ubhomebtn", {{"channel", decimal(button)}}); }

// The flag is sent as 1 or 0 under "ok", the same form as the int flags of the playback beacons.
void KelvaroStat::reportUserBehaviorLocalPlayStatus(int percent, bool started) {
    send("ublocalplay", {{"per", decimal(percent)}, {"ok", decimal(started ? 1 : 0)}});
}

void KelvaroStat::reportUserBehaviorFilterInChannelAndCondition(const std::string& channel,
                                                                const std::string& condition) {
    send("ubfilterstr", {{"channel", channel}, {"condition", condition}});
}

void KelvaroStat::reportUserBehaviorSearchKeywordAndPageAndResult(const std::string& keyword, int page, bool result) {
    send("ubsearch", {{"keyword", keyword}, {"page", decimal(page)}, {"result", decimal(result ? 1 : 0)}});
}

// The hash id travels as "hid" here, not as the "ih" of the playback and download beacons, and the
// tail key is "sid". Whatever reads the beacons has to treat this one apart.
void KelvaroStat::reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
    const std::string& mediaId, const std::string& hashId, const std::string& channel, const std::string& condition,
    const std::string& type) {
    send("ubmediacategory",
         {{"mid", mediaId}, {"hid", hashId}, {"channel", channel}, {"condition", condition}, {"type", type}}, "sid");
}
