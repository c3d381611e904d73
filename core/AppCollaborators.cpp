// AppCollaborators: the set the client runs with today.
#include "core/AppCollaborators.h"

#include "core/AppStoreReminderStandIn.h"
#include "core/ChannelDataCacheStandIn.h"
#include "core/ConnectPushServerStandIn.h"
#include "core/DownloadManagerStandIn.h"
#include "core/HandlePushNotificationStandIn.h"
#include "core/HomePageStandIn.h"
#include "core/KelvaroStatStandIn.h"
#include "core/PlayerStandIn.h"

AppCollaborators AppCollaborators::standIns() {
    AppCollaborators c;
    c.downloadManager = std::make_shared<DownloadManagerStandIn>();
    c.channelDataCache = std::make_shared<ChannelDataCacheStandIn>();
    c.stat = std::make_shared<KelvaroStatStandIn>();
    c.player = std::make_shared<PlayerStandIn>();
    c.makeHomePage = [](const std::string&) -> std::shared_ptr<platform::ViewController> {
        return std::make_shared<HomePageStandIn>();
    };
    c.makePushServer = [] { return std::make_shared<ConnectPushServerStandIn>(); };
    c.makeHandlePush = [] { return std::make_shared<HandlePushNotificationStandIn>(); };
    c.makeReminder = [] { return std::make_shared<AppStoreReminderStandIn>(); };
    return c;
}
