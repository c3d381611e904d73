// A movie of the demo catalogue service downloaded as the detail page hands it
// over (its detail, then its download item, into a MediaInfo), and played
// back through the in-app server: the playlist and every segment it names,
// fetched over HTTP from the local address, are the demo's own bytes.
#include <gtest/gtest.h>

#include "Service/KelvaroDownloadItem.h"
#include "Service/KelvaroJSONParser.h"
#include "Service/KelvaroMediaMovie.h"
#include "platform/net/HttpClient.h"
#include "tests/download/DownloadWorld.h"
#include "tools/demo/DemoService.h"

using namespace platform;

namespace {

class DemoItemDownloadTest : public DownloadWorld {};

TEST_F(DemoItemDownloadTest, AMovieOfTheDemoServiceDownloadsAndPlaysFromTheInAppServer) {
    demo::DemoService service;
    ASSERT_TRUE(service.start());
    HttpClient client;
    auto movie = std::dynamic_pointer_cast<KelvaroMediaMovie>(KelvaroJSONParser::parseKelvaroMediaFromResponse(
        client.fetch({.url = service.baseUrl() + "/media/?cli=iphone&ver=1.1.3.2&jk=1110&mid=10002"}).text));
    ASSERT_NE(movie, nullptr);
    const std::string durl = movie->durl().value_or("");
    auto item = KelvaroJSONParser::parseKelvaroDownloadItem(
        client.fetch({.url = durl + (durl.find('?') == std::string::npos ? "?" : "&") + "mac=" + kMac}).text);
    ASSERT_TRUE(item && !item->urls().empty());

    MediaInfo info;
    info.setHashid(movie->hashid());
    info.setMedianame(movie->medianame());
    info.setMovieid(movie->movieid());
    info.setMediaType(std::string("movie"));
    info.setDownloadUrl(item->urls().front());
    info.setMediaSize(item->size());
    ASSERT_TRUE(manager->AddDownloadTask(info));
    const std::string hashId = *movie->hashid();
    ASSERT_TRUE(waitForState(hashId, DownloadStateCompleted, 20));
    EXPECT_EQ(stored(hashId, "downloadSize"), stored(hashId, "mediaSize"));

    ASSERT_TRUE(manager->startHttpServer());
    const std::string address = manager->localPlayAddress(*task(hashId));
    HttpResult playlist = client.fetch({.url = address});
    ASSERT_TRUE(playlist.ok()) << address;
    EXPECT_EQ(playlist.body, client.fetch({.url = item->urls().front()}).body);
    const auto names = DownloadMediaWrap::segmentNamesOfPlaylist(playlist.body);
    ASSERT_GT(names.size(), 1u);
    const std::string local = address.substr(0, address.rfind('/') + 1);
    const std::string remote = item->urls().front().substr(0, item->urls().front().rfind('/') + 1);
    for (const auto& name : names) {
        HttpResult segment = client.fetch({.url = local + name});
        ASSERT_TRUE(segment.ok()) << name;
        EXPECT_EQ(segment.body, client.fetch({.url = remote + name}).body) << name;
    }
}

}  // namespace
