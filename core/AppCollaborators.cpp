// AppCollaborators: the set the client runs with today.
#include "core/AppCollaborators.h"

#include "browse/HomePageViewController.h"
#include "core/AppStoreReminder.h"
#include "detail/MediaDetailViewController.h"
#include "core/ChannelDataCache.h"
#include "core/ConnectPushServer.h"
#include "core/HandlePushNotification.h"
#include "download/DownloadManager.h"
#include "core/KelvaroStatForwarder.h"
#include "playback/KelvaroPlayerErrorCode.h"

// Fills the set with shared objects made at once and with makers that build their object only when
// called. The download manager is one instance used in three places: the set itself, the media
// detail screen, which receives it through a static setter, and the home page maker. Each call of
// a maker gives a new object.
AppCollaborators AppCollaborators::standIns() {
    AppCollaborators c;
    c.downloadManager = DownloadManager::sharedInstance();
    MediaDetailViewController::setDownloadManager(c.downloadManager);
    c.channelDataCache = ChannelDataCache::defaultChannelDataCache();
    c.stat = std::make_shared<KelvaroStatForwarder>();
    c.player = std::make_shared<KelvaroPlayerErrorCode>();
    // The lambda holds its own shared_ptr to the manager, so it doesn't depend on this struct
    // staying alive.
    c.makeHomePage = [downloads = c.downloadManager](const std::string& nibName) -> std::shared_ptr<platform::ViewController> {
        return std::make_shared<HomePageViewController>(nibName, downloads);
    };
    c.makePushServer = [] { return std::make_shared<ConnectPushServer>(); };
    c.makeHandlePush = [] { return std::make_shared<HandlePushNotification>(); };
    c.makeReminder = [] { return std::make_shared<AppStoreReminder>(); };
    return c;
}
