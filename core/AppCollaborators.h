// AppCollaborators: the parts of the client the application delegate starts
// and talks to, handed to it at creation: the download manager, the
// catalogue cache, the statistics beacons and the player's error code (one
// each for the whole run), and the makers of the root screen, the push
// client, the push receiver and the rating reminder, which the delegate calls
// at their step of the launch. standIns() gives the client's current set.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "core/AppStoreReminderPort.h"
#include "core/ChannelDataCachePort.h"
#include "core/ConnectPushServerPort.h"
#include "core/DownloadManagerPort.h"
#include "core/HandlePushNotificationPort.h"
#include "core/KelvaroStatPort.h"
#include "core/PlayerPort.h"

namespace platform {
class ViewController;
}

struct AppCollaborators {
    std::shared_ptr<DownloadManagerPort> downloadManager;
    std::shared_ptr<ChannelDataCachePort> channelDataCache;
    std::shared_ptr<KelvaroStatPort> stat;
    std::shared_ptr<PlayerPort> player;
    // The root screen from the named layout file; it also answers HomePagePort.
    std::function<std::shared_ptr<platform::ViewController>(const std::string& nibName)> makeHomePage;
    std::function<std::shared_ptr<ConnectPushServerPort>()> makePushServer;
    std::function<std::shared_ptr<HandlePushNotificationPort>()> makeHandlePush;
    std::function<std::shared_ptr<AppStoreReminderPort>()> makeReminder;

    static AppCollaborators standIns();
};
