// MediaDetailParts: what both detail screens do alike: the header's outlets
// from the layout file "MediaDetailViewController" and their fill from a
// record, the cover and poster overlays, the watch and download bar buttons,
// the player and the episode picker they open, the download request built
// from a movie and its download item, and the task-added banner with its
// timer. Each screen owns one and passes itself in where a screen is needed.
// Main thread only.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/RunLoop.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Control.h"

namespace platform {
class Button;
class ImageView;
class Label;
class ProgressHUD;
class TableView;
class TableViewCell;
class View;
class ViewController;
}  // namespace platform
class BackToChannelViewDelegate;
class DownloadManagerPort;
class DownloadMediaWrap;
class DownloadProviderProtocol;
class KelvaroDownloadItem;
class KelvaroMediaCommon;
class KelvaroMediaMovie;
class MediaInfo;
class UIStillsWallViewDataSource;

class MediaDetailParts {
public:
    static constexpr const char* kNoText = "暂无";
    static constexpr double kBannerHeight = 50;

    // Hands every outlet member to `bind(name, member)` (the screen's bindOutlet).
    template <class Bind>
    void eachOutlet(Bind&& bind) {
        bind("detailheaderContent", detailheaderContent);
        bind("downloadCountContent", downloadCountContent);
        bind("coverImage", coverImage);
        bind("imageBg", imageBg);
        bind("splitImage", splitImage);
        bind("mediaImage", mediaImage);
        bind("stars", stars);
        bind("director", director);
        bind("actor", actor);
        bind("karmaInt", karmaInt);
        bind("karmaFloat", karmaFloat);
        bind("votenum", votenum);
        bind("rinfo", rinfo);
        bind("cates", cates);
        bind("downloadInfolabel", downloadInfolabel);
        bind("downloadCheckButton", downloadCheckButton);
    }
    // Takes the layout's pieces out of the table: the header goes into
    // `headerCell` (which becomes detailheaderCell), the banner into a cell of
    // its own whose button runs `openDownloads`, the cover off the page.
    void takeLayoutPieces(std::shared_ptr<platform::TableViewCell> headerCell, std::weak_ptr<const void> owner,
                          platform::Control::Action openDownloads);
    // Drops the header's outlets when the view goes.
    void dropHeaderOutlets();

    // The cover with its progress overlay over the page while a record loads;
    // the page ignores touches meanwhile.
    void showCover(platform::View& page);
    void hideCoverProgress();
    void showDefaultPoster();
    // The header's texts, rating and stars for a record; the screen gets its name as title.
    void showRecordTexts(const KelvaroMediaCommon& media, platform::ViewController& screen);
    // Loads the poster with its progress overlay. `loaded` runs when a picture
    // with a height came (after the poster took it), `done` after `loaded` or
    // on a failure; neither runs once `owner` is gone.
    void loadPoster(const KelvaroMediaCommon& media, platform::View& page, std::weak_ptr<const void> owner,
                    std::function<void()> loaded, std::function<void()> done);

    // --- watch and download
    // The download manager both screens hand their downloads to (one for the app).
    static void setDownloadManager(std::weak_ptr<DownloadManagerPort> manager);
    static std::shared_ptr<DownloadManagerPort> downloadManager();
    static bool isMovie(const std::shared_ptr<KelvaroMediaCommon>& media);
    // "下载" (or "已下载", disabled, for a movie the manager lists) and "观看" as the right bar button.
    static void showRightNavgationButtons(platform::ViewController& screen, const std::shared_ptr<KelvaroMediaCommon>& media,
                                          std::weak_ptr<const void> owner, platform::Control::Action download,
                                          platform::Control::Action watch);
    // The same with the screen's own downloadVideo and playSeries as the actions.
    template <class Screen>
    static void showRightNavgationButtonsOf(Screen& screen, const std::shared_ptr<KelvaroMediaCommon>& media) {
        std::weak_ptr<Screen> weak = screen.template sharedAs<Screen>();
        showRightNavgationButtons(
            screen, media, std::weak_ptr<const void>(weak),
            [weak](const std::shared_ptr<platform::Control>& sender) {
                if (auto s = weak.lock()) s->downloadVideo(sender);
            },
            [weak](const std::shared_ptr<platform::Control>& sender) {
                if (auto s = weak.lock()) s->playSeries(sender);
            });
    }
    // Presents the player for a movie: its `purl` when there is one, else its play link.
    static void playMovie(platform::ViewController& screen, const std::shared_ptr<KelvaroMediaMovie>& movie,
                          std::weak_ptr<BackToChannelViewDelegate> back);
    static void pushSeriesPicker(platform::ViewController& screen, const std::shared_ptr<KelvaroMediaCommon>& media,
                                 std::weak_ptr<BackToChannelViewDelegate> back, bool download);
    static void requestDownloadItem(const KelvaroMediaMovie& movie, const std::shared_ptr<DownloadProviderProtocol>& delegate);
    // The request for a movie's download item; nullptr when the item is unusable
    // (no size or no address).
    static std::shared_ptr<MediaInfo> mediaInfoFor(const std::shared_ptr<KelvaroMediaCommon>& media,
                                                   const std::shared_ptr<KelvaroDownloadItem>& item);
    // Hands the request to the manager; on an add, the new-task count rises by one.
    static bool addDownloadTask(const std::shared_ptr<MediaInfo>& info);
    static void openDownloadManger(platform::ViewController& screen);

    // --- stills
    // Adds a stills page's pictures to the two lists (kept index-aligned: an
    // entry lacking either picture is left out); gives the page's total when it has one.
    static std::optional<int> readStillsPage(const std::optional<platform::Value>& page, std::vector<std::string>& small,
                                             std::vector<std::string>& big);
    // Pushes the stills wall for the media with `dataSource`, "返回" as its back text.
    static void pushStillsWall(platform::ViewController& screen, const std::shared_ptr<KelvaroMediaCommon>& media,
                               std::weak_ptr<UIStillsWallViewDataSource> dataSource);

    // --- the task-added banner (movies only)
    // Shows the banner with the task's place when the manager lists the movie:
    // after an add scrolled into sight, 2 s later out of it; otherwise just above the visible part.
    void refreshViewForDownload(bool justAdded, const std::shared_ptr<KelvaroMediaCommon>& media,
                                const std::shared_ptr<platform::TableView>& table, platform::View& page);
    // Moves the page's subviews down (or back up) by the banner's height.
    void setSubViewsFrame(bool down, platform::View& page, const std::shared_ptr<platform::TableView>& table);
    // Refreshes the banner's text, or takes it away when the task went; true then.
    bool updateDownloadCountCell(const std::shared_ptr<KelvaroMediaCommon>& media,
                                 const std::shared_ptr<platform::TableView>& table);
    void downloadCheckCancelControls(const std::shared_ptr<platform::TableView>& table);
    void handleControlsTimer(const std::shared_ptr<platform::TableView>& table);
    static std::string bannerText(const DownloadManagerPort& manager, const std::shared_ptr<DownloadMediaWrap>& task);

    // Outlets.
    std::shared_ptr<platform::View> detailheaderContent;
    std::shared_ptr<platform::View> downloadCountContent;
    std::shared_ptr<platform::ImageView> coverImage;
    std::shared_ptr<platform::ImageView> imageBg;
    std::shared_ptr<platform::ImageView> splitImage;
    std::shared_ptr<platform::ImageView> mediaImage;
    std::shared_ptr<platform::ImageView> stars;
    std::shared_ptr<platform::Label> director;
    std::shared_ptr<platform::Label> actor;
    std::shared_ptr<platform::Label> karmaInt;
    std::shared_ptr<platform::Label> karmaFloat;
    std::shared_ptr<platform::Label> votenum;
    std::shared_ptr<platform::Label> rinfo;
    std::shared_ptr<platform::Label> cates;
    std::shared_ptr<platform::Label> downloadInfolabel;
    std::shared_ptr<platform::Button> downloadCheckButton;
    // Made from them.
    std::shared_ptr<platform::TableViewCell> detailheaderCell;
    std::shared_ptr<platform::TableViewCell> downloadCountCell;
    std::shared_ptr<platform::ProgressHUD> coverHUD;
    std::shared_ptr<platform::ProgressHUD> posterHUD;
    // The banner's height while it shows (0 or 50).
    double headOffSet = 0;
    // After an add, the banner's timer scrolls the table back to where it was
    // (true) or just past the banner (false).
    bool bannerTimerRestoresOffset = true;

private:
    platform::Point pointBeforeSetDownloadHeader_{};
    platform::Timer downloadCheckTimer_;
};
