// The key-value disk cache: lifetimes under the manual clock, restarts, hashed
// file names, damaged entries, and concurrent use.
#include <gtest/gtest.h>

#include <atomic>
#include <map>
#include <set>
#include <thread>
#include <vector>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/image/DiskCache.h"
#include "tests/platform/image/ImageTestWorld.h"

using namespace platform;
using platform::test::ImageTestWorld;

namespace {

// Checks a cache that keeps each value in a file of its own, named by a hash of the key, with a
// lifetime measured on the manual clock. The tests work in a folder below the fixture's `root`,
// and most build their own `DiskCache` on it, so a second instance on the same folder stands for a
// restart. Entries that have expired, are damaged or hold another type all read as absent and
// never as an error. The last test shares one instance between threads that write and read the
// same key.
class DiskCacheTest : public ImageTestWorld {
protected:
    std::filesystem::path folder() const { return root / "cache"; }
};

}  // namespace

TEST_F(DiskCacheTest, AnEntryIsFreshBeforeItsLifetimeAndGoneAfter) {
    DiskCache cache(folder());
    struct Case {
        const char* key;
        double lifetime;
    } cases[] = {{"hottips", 3600}, {"tv_2", 600}, {"movie_channelMenu", DiskCache::kDefaultLifetime}};
    // All three are stored at the same clock time, so the advances below add up from one common
    // start.
    for (const auto& c : cases) ASSERT_TRUE(cache.setData(c.key, std::string("value of ") + c.key, c.lifetime));

    // One second before the shortest lifetime, 600 s, ends: everything is still there.
    clock->advance(599);
    for (const auto& c : cases) {
        EXPECT_TRUE(cache.has(c.key)) << c.key;
        EXPECT_EQ(cache.data(c.key), std::string("value of ") + c.key);
    }
    clock->advance(1);  // 600 s: the shortest has run out exactly now
    EXPECT_FALSE(cache.has("tv_2"));
    EXPECT_FALSE(cache.data("tv_2"));
    EXPECT_TRUE(cache.has("hottips"));

    clock->advance(3000);  // 3600 s
    EXPECT_FALSE(cache.has("hottips"));
    // The clock stood at 3600 s, so this brings it to 86399, one second short of the default
    // lifetime of 86400 s. The next advance reaches the limit exactly, and an entry is already
    // gone at its limit.
    clock->advance(86400 - 3600 - 1);
    EXPECT_TRUE(cache.has("movie_channelMenu"));
    clock->advance(1);
    EXPECT_FALSE(cache.has("movie_channelMenu"));
}

TEST_F(DiskCacheTest, StoringAgainReplacesTheValueAndRestartsTheLifetime) {
    DiskCache cache(folder());
    ASSERT_TRUE(cache.setData("k", "old", 100));
    clock->advance(90);
    ASSERT_TRUE(cache.setData("k", "new", 100));
    EXPECT_EQ(cache.data("k"), "new");
    // 180 s after the first store, when the old lifetime of 100 s would be over, but only 90 s
    // after the second.
    clock->advance(90);
    EXPECT_EQ(cache.data("k"), "new");
    clock->advance(10);
    EXPECT_FALSE(cache.data("k"));
}

TEST_F(DiskCacheTest, EntriesSurviveARestartAndHaveHashedFileNames) {
    // The explicit length keeps all four bytes; without it the string would end at the NUL after
    // "a".
    const std::string binary("a\0b\xff", 4);
    {
        DiskCache cache(folder());
        // The key holds slashes and parent steps, which would lead out of the folder if it were
        // used as a path. Hashing turns it into a plain file name.
        ASSERT_TRUE(cache.setData("mediaData_../../etc/passwd", binary));
        ASSERT_TRUE(cache.setData("", "empty key"));
    }
    DiskCache again(folder());
    EXPECT_EQ(again.data("mediaData_../../etc/passwd"), binary);
    EXPECT_EQ(again.data(""), "empty key");
    // A key that is merely the beginning of a stored one finds nothing.
    EXPECT_FALSE(again.data("mediaData_"));

    std::set<std::string> names;
    for (const auto& f : std::filesystem::directory_iterator(folder())) names.insert(f.path().filename().string());
    // MD5 of the empty text, and one more 32-digit name: nothing outside the folder.
    EXPECT_TRUE(names.count("d41d8cd98f00b204e9800998ecf8427e"));
    // Two keys make two files, so the cache leaves no index or temporary file beside its entries.
    ASSERT_EQ(names.size(), 2u);
    for (const auto& n : names) EXPECT_EQ(n.size(), 32u);
    EXPECT_EQ(again.pathForKey("").parent_path(), folder());
}

TEST_F(DiskCacheTest, ADamagedEntryReadsAsAbsent) {
    DiskCache cache(folder());
    ASSERT_TRUE(cache.setData("a", "value of a"));
    ASSERT_TRUE(cache.setData("b", "value of b"));
    // The raw file, not the stored value: the cases below damage it and write it back in the place
    // where the cache looks for "a".
    const std::string good = *Files::read(cache.pathForKey("a"));

    struct Case {
        const char* what;
        std::string content;
    } cases[] = {
        {"empty file", ""},
        {"cut short", good.substr(0, good.size() - 5)},
        {"one byte changed", [&] { std::string s = good; s[s.size() / 2] ^= 0x01; return s; }()},
        {"another key's entry", *Files::read(cache.pathForKey("b"))},
        {"trailing bytes", good + "x"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Files::writeAtomic(cache.pathForKey("a"), c.content));
        // `has` must agree with `data`, so it cannot go by the file's existence alone. The entry
        // copied from "b" is whole in itself and is still refused under the key "a".
        EXPECT_FALSE(cache.has("a")) << c.what;
        EXPECT_FALSE(cache.data("a")) << c.what;
    }
    // A damaged entry can be stored over.
    ASSERT_TRUE(cache.setData("a", "again"));
    EXPECT_EQ(cache.data("a"), "again");
}

TEST_F(DiskCacheTest, ArchivedObjectsComeBackOnlyAsTheirOwnType) {
    const std::vector<std::string> words{"hot", "热词", ""};
    {
        DiskCache cache(folder());
        ASSERT_TRUE(cache.setObject("hottips", words, 3600));
        // Storing a null object reports success.
        ASSERT_TRUE(cache.setObject("nothing", nullptr));
    }
    DiskCache cache(folder());
    EXPECT_EQ(cache.object<std::vector<std::string>>("hottips"), words);
    // The extra parentheses keep the comma between the template arguments from splitting the
    // macro's argument in two.
    EXPECT_FALSE((cache.object<std::map<std::string, std::string>>("hottips")));
    // Both are vectors, so the element type has to be part of the check as well.
    EXPECT_FALSE(cache.object<std::vector<int64_t>>("hottips"));
    // Plain data under a key is not an archive, so reading it as an object gives nothing.
    ASSERT_TRUE(cache.setData("raw", "not an archive"));
    EXPECT_FALSE(cache.object<std::vector<std::string>>("raw"));
    // Objects follow the same lifetime rule as plain data: stored for 3600 s, gone at 3600 s.
    clock->advance(3600);
    EXPECT_FALSE(cache.object<std::vector<std::string>>("hottips"));
}

TEST_F(DiskCacheTest, RemoveAndClear) {
    DiskCache cache(folder());
    EXPECT_TRUE(cache.clear());  // nothing stored yet, no folder
    ASSERT_TRUE(cache.setData("a", "1"));
    ASSERT_TRUE(cache.setData("b", "2"));
    EXPECT_TRUE(cache.remove("a"));
    // Removing a key that is no longer there still counts as success.
    EXPECT_TRUE(cache.remove("a"));
    EXPECT_FALSE(cache.has("a"));
    EXPECT_TRUE(cache.has("b"));
    EXPECT_TRUE(cache.clear());
    EXPECT_FALSE(cache.has("b"));
    // Clearing empties the folder but leaves it in place; `is_empty` would throw if the folder
    // were missing.
    EXPECT_TRUE(std::filesystem::is_empty(folder()));
}

TEST_F(DiskCacheTest, SharedFollowsTheHomeFolder) {
    auto first = DiskCache::shared();
    EXPECT_EQ(first->folder(), Paths::caches() / "DataCache");
    EXPECT_EQ(DiskCache::shared(), first);
    // Changing the home moves the caches path, so the next `shared()` must answer with a different
    // cache instead of the one made for the old home.
    Paths::setHome(root / "other-home");
    EXPECT_EQ(DiskCache::shared()->folder(), Paths::caches() / "DataCache");
    EXPECT_NE(DiskCache::shared(), first);
}

TEST_F(DiskCacheTest, ConcurrentWritersAndReadersNeverSeeATornValue) {
    DiskCache cache(folder());
    // Values long enough that a torn write would show.
    std::vector<std::string> values;
    // Four values of 64 KiB, each made of a single letter, so a mix of two writes or a partial one
    // equals none of them.
    for (char c : std::string("abcd")) values.push_back(std::string(64 * 1024, c));
    // Stored before the threads start, so a reader that finds nothing is a real failure and not
    // just early.
    ASSERT_TRUE(cache.setData("shared", values[0]));

    std::atomic<int> bad{0};
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 50; ++i) {
                // Threads 0 and 2 write while 1 and 3 read. The index `(t + i) % 4` takes each
                // writer through all the values, with thread 2 two steps ahead of thread 0.
                if (t % 2 == 0) {
                    if (!cache.setData("shared", values[(t + i) % values.size()])) ++bad;
                } else {
                    auto v = cache.data("shared");
                    // Which value a reader gets depends on timing, so any of the four complete
                    // ones is accepted.
                    if (!v || std::find(values.begin(), values.end(), *v) == values.end()) ++bad;
                }
            }
        });
    }
    for (auto& th : threads) th.join();
    EXPECT_EQ(bad.load(), 0);
}
