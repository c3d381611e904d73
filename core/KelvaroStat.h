// KelvaroStat: the statistics beacons. Each event is one fire-and-forget GET
// to the statistics server ("<server>/ecom_mobile/<name>?..."), everything in
// the query, the answer never read and a lost beacon never retried. Every
// beacon starts with the device string, the MAC text, the client version and
// the network type, and ends with the interface code under "jk" (under "sid"
// for ubmediacategory). Each value is escaped on its own, so a search word or
// a condition holding "&", "=" or "#" cannot add or cut parameters.
//
// Class operations only. Main thread: building a beacon reads the device,
// the network status and the file system there; the transfer runs on the
// HTTP client's thread.
#pragma once

#include <cstdint>
#include <string>

enum StatNetworkType {
    StatNetworkTypeWiFi = 1,
    StatNetworkTypeOther = 2,
    StatNetworkTypeNone = 3,
};

class KelvaroStat {
public:
    KelvaroStat() = delete;

    // The folder of every beacon on the statistics server.
    static constexpr const char* kPath = "/ecom_mobile/";

    // The platform's figure of real memory, in bytes.
    static uint64_t freeMemory();
    // "model_systemVersion_machine", the machine name with "," made ".".
    static std::string dev();
    // "H*W" of the main screen in pixels, height first.
    static std::string screenResolution();
    // StatNetworkTypeWiFi when local Wi-Fi is reachable, else
    // StatNetworkTypeOther when the internet is, else StatNetworkTypeNone.
    static int networkType();

    // Sends the address (escaped as a whole once more: what may not stand in
    // an address becomes percent escapes) and forgets it. Nothing is sent
    // while no statistics server is configured.
    static void sendReportByURLString(const std::string& address);

    // Start-up: seconds the launch took (-1.0 when not measured), success
    // flag, boot type (1 plain, 2 from a notification).
    static void reportBootStrapOkBtype(float seconds, int ok, int btype);
    // Leaving the app: the milliseconds since the last launch or foreground entry.
    static void reportExit();
    static void reportPlayFailedSvrPosErr(const std::string& hashId, const std::string& server, float pos,
                                          const std::string& error);
    static void reportFBufferSvrOkBposBtmDrate(const std::string& hashId, const std::string& server, int ok,
                                               float bpos, float btm, float drate);
    static void reportDBufferSvrOkDposSposBposBtmDrate(const std::string& hashId, const std::string& server, int ok,
                                                       float dpos, float spos, float bpos, float btm, float drate);
    static void reportStuckSvrOkStkposStktmDrate(const std::string& hashId, const std::string& server, int ok,
                                                 float stkpos, float stktm, float drate);
    static void reportPlaytmSposEposVtm(const std::string& hashId, float spos, float epos, float vtm);
    static void reportDowload(const std::string& mediaId, const std::string& hashId);
    static void reportEVideo(const std::string& mediaId);
    static void reportUserBehaviorHomePageBtnBlick(int button);
    static void reportUserBehaviorLocalPlayStatus(int percent, bool started);
    static void reportUserBehaviorFilterInChannelAndCondition(const std::string& channel, const std::string& condition);
    static void reportUserBehaviorSearchKeywordAndPageAndResult(const std::string& keyword, int page, bool result);
    static void reportUserBehaviorMediaCategoryAndHashIDAndChannelAndConditionAndType(
        const std::string& mediaId, const std::string& hashId, const std::string& channel,
        const std::string& condition, const std::string& type);
};
