// AppCollaborators: the set the client runs with today.
#include "core/AppCollaborators.h"

#include "browse/HomePageViewController.h"
#include "core/AppStoreReminderStandIn.h"
#include "detail/MediaDetailViewController.h"
#include "core/ChannelDataCache.h"
#include "core/ConnectPushServerStandIn.h"
#include "core/HandlePushNotificationStandIn.h"
#include "download/DownloadManager.h"
#include "core/KelvaroStatForwarder.h"
#include "playback/KelvaroPlayerErrorCode.h"

AppCollaborators AppCollaborators::standIns() {
    AppCollaborators c;
    c.downloadManager = DownloadManager::sharedInstance();
    MediaDetailViewController::setDownloadManager(c.downloadManager);
    c.channelDataCache = ChannelDataCache::defaultChannelDataCache();
    c.stat = std::make_shared<KelvaroStatForwarder>();
    c.player = std::make_shared<KelvaroPlayerErrorCode>();
    c.makeHomePage = [downloads = c.downloadManager](const std::string& nibName) -> std::shared_ptr<platform::ViewController> {
        return std::make_shared<HomePageViewController>(nibName, downloads);
    };
    c.makePushServer = [] { return std::make_shared<ConnectPushServerStandIn>(); };
    c.makeHandlePush = [] { return std::make_shared<HandlePushNotificationStandIn>(); };
    c.makeReminder = [] { return std::make_shared<AppStoreReminderStandIn>(); };
    return c;
}
