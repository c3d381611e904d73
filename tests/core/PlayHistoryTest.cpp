// The play-history store: one row per media item, at most 100 rows with the
// oldest dropped, resume positions, awkward values, failed and concurrent saves.
#include <gtest/gtest.h>

#include <cstdio>
#include <set>
#include <thread>

#include "core/HistorySqliteOperation.h"
#include "tests/core/DatabaseFixture.h"

namespace {

// Start times that sort in the order of i.
std::string startTime(int i) {
    char text[32];
    // startTime(5000) gives 2024-05-01 01:23:20. The zero-padded fields make text order equal time
    // order; hours do not wrap, so i should stay below 86400.
    std::snprintf(text, sizeof text, "2024-05-01 %02d:%02d:%02d", i / 3600, i / 60 % 60, i % 60);
    return text;
}

std::shared_ptr<HistoryData> record(const std::string& mid, const std::string& hashId, int time,
                                    const std::string& position = "0.0") {
    // The name is built from the media id and the address from the hash id, so a row read back
    // shows which record it came from.
    auto data = std::make_shared<HistoryData>();
    data->mid = mid;
    data->hashId = hashId;
    data->mediaName = "name " + mid;
    data->startPlayTime = startTime(time);
    data->playPositionTime = position;
    data->purl = "http://media.example/" + hashId + ".m3u8?mac=00:11:22:33:44:55";
    return data;
}

// Changes go through the store, while most checks read the file through the fixture's own SQLite
// helpers, so an error in the store's queries cannot hide one in its writes.
class PlayHistoryTest : public DatabaseFixture {
protected:
    // Rows m0..m<n-1> with hashes h0.., m0 the oldest.
    void seed(int n) {
        // The raw inserts below need the table, and in a fresh home there is none. A failed
        // assertion here ends only seed(), not the test that called it.
        ASSERT_TRUE(HistorySqliteOperation::CreateTableIfNeed());
        std::string sql = "BEGIN;";
        for (int i = 0; i < n; ++i) {
            // The values are positional and must keep the table's column order: hash id first,
            // media id third, start time sixth.
            sql += "insert into PlayHistory values('h" + std::to_string(i) + "', 'name', 'm" + std::to_string(i) +
                   "', '', 'http://x', '" + startTime(i) + "', '10.0');";
        }
        ASSERT_TRUE(exec(sql + "COMMIT;"));
    }

    std::set<std::string> mids() const {
        // A set hides duplicates, so tests that care about one row per item also check count().
        auto rows = column("select mid from PlayHistory");
        return {rows.begin(), rows.end()};
    }

    std::vector<std::string> midsNewestFirst() const {
        std::vector<std::string> out;
        // The order is the store's own, since that is what the callers test; an absent result
        // reads as an empty list.
        auto rows = HistorySqliteOperation::querryTable();
        if (rows) {
            for (const auto& row : *rows) out.push_back(row->mid);
        }
        return out;
    }
};

TEST_F(PlayHistoryTest, SaveUpdatesTheItemsRowOrInsertsDroppingTheOldestWhenFull) {
    struct Case {
        const char* what;
        int seeded;
        std::string change;  // SQL run after seeding
        std::string mid, hashId;
        bool stored;
        int rows;
        std::vector<std::string> gone;
        std::string top;
    };
    // Seeded rows get start times 0 to n-1, so m0 is always the one to go. In the third case m0
    // and m50 share a hash id: dropping by hash id would remove both and leave 99 rows after the
    // insert. In the last case nothing is stored, so m2, the newest of three, stays on top.
    const Case cases[] = {
        {"a stored item at 100 rows is updated, nothing dropped", 100, "", "m0", "h-again", true, 100, {}, "m0"},
        {"a new item at 100 rows drops the oldest", 100, "", "new", "h-new", true, 100, {"m0"}, "new"},
        {"only the oldest row goes when its hash id is shared", 100,
         "update PlayHistory set hashId = 'h0' where mid = 'm50'", "new", "h-new", true, 100, {"m0"}, "new"},
        {"a new item at 99 rows is only inserted", 99, "", "new", "h-new", true, 100, {}, "new"},
        {"a record without a hash id is not stored", 3, "", "new", "", false, 3, {"new"}, "m2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from an empty table, which seed() creates again.
        ASSERT_TRUE(exec("drop table if exists PlayHistory"));
        seed(c.seeded);
        if (!c.change.empty()) {
            ASSERT_TRUE(exec(c.change));
        }

        // 5000 lies far beyond the highest seeded time of 99, so a stored record must come out on
        // top.
        EXPECT_EQ(HistorySqliteOperation::SaveHistory(record(c.mid, c.hashId, 5000, "42.0")), c.stored);

        EXPECT_EQ(count("PlayHistory"), c.rows);
        auto present = mids();
        for (const auto& mid : c.gone) EXPECT_EQ(present.count(mid), 0u) << mid;
        if (c.stored) {
            EXPECT_EQ(present.count(c.mid), 1u);
        }
        auto order = midsNewestFirst();
        ASSERT_FALSE(order.empty());
        EXPECT_EQ(order.front(), c.top);
    }
    // The update replaced every field of the item's row.
    ASSERT_TRUE(exec("drop table PlayHistory"));
    seed(2);
    // The media id is the same but the hash id is new, so the row must be matched by media id.
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("m0", "h-again", 9, "42.0")));
    auto row = HistorySqliteOperation::FindPlayPosition("h-again");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->mid, "m0");
    EXPECT_EQ(row->mediaName, "name m0");
    EXPECT_EQ(row->startPlayTime, startTime(9));
    EXPECT_EQ(row->playPositionTime, "42.0");
    EXPECT_EQ(row->purl, "http://media.example/h-again.m3u8?mac=00:11:22:33:44:55");
    // The old hash id finds nothing, which shows that the row was changed and not joined by a
    // second one.
    EXPECT_EQ(HistorySqliteOperation::FindPlayPosition("h0"), nullptr);
}

TEST_F(PlayHistoryTest, TheHundredAndFirstDistinctItemDropsTheOldest) {
    // No table is prepared: the first save has to manage in a home without a database. The loop
    // makes 101 saves, and the last pushes m0 out, leaving m1 to m100.
    for (int i = 0; i <= 100; ++i) {
        ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("m" + std::to_string(i), "h" + std::to_string(i), i)));
    }
    auto order = midsNewestFirst();
    ASSERT_EQ(order.size(), 100u);
    EXPECT_EQ(order.front(), "m100");
    EXPECT_EQ(order.back(), "m1");
    EXPECT_EQ(mids().count("m0"), 0u);
    // Playing an item again keeps one row for it and moves it to the top.
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("m1", "h1-episode2", 200)));
    order = midsNewestFirst();
    EXPECT_EQ(order.size(), 100u);
    EXPECT_EQ(order.front(), "m1");
    // m1 was the oldest until its second play moved it up, so m2 is now last.
    EXPECT_EQ(order.back(), "m2");
}

TEST_F(PlayHistoryTest, ResumePositionsAndStartTimesAreFoundByHashId) {
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("movie", "h-movie", 1)));
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("tv", "h-tv", 2)));

    // Only the hash id and the position are filled in; the checks below show that this update and
    // the next one each reach the same row.
    HistoryData position;
    position.hashId = "h-movie";
    position.playPositionTime = "754.25";
    ASSERT_TRUE(HistorySqliteOperation::UPdatePlayPositonTime(position));
    HistoryData start;
    start.hashId = "h-movie";
    start.startPlayTime = startTime(3);
    // Time 3 is later than the 2 of the tv row, which is why the movie leads the list below.
    ASSERT_TRUE(HistorySqliteOperation::UpdateStartPlayTime(start));

    auto row = HistorySqliteOperation::FindPlayPosition("h-movie");
    ASSERT_NE(row, nullptr);
    EXPECT_EQ(row->playPositionTime, "754.25");
    EXPECT_EQ(row->startPlayTime, startTime(3));
    EXPECT_EQ(HistorySqliteOperation::FindPlayPosition("h-tv")->playPositionTime, "0.0");
    EXPECT_EQ(midsNewestFirst(), (std::vector<std::string>{"movie", "tv"}));
    EXPECT_EQ(HistorySqliteOperation::FindPlayPosition("h-unknown"), nullptr);

    // Two rows sharing a hash id: the first row of the lookup answers.
    ASSERT_TRUE(HistorySqliteOperation::InsertTable(*record("other", "h-tv", 4, "9.0")));
    // The tv row was stored first and wins although the other one has the later start time, so the
    // lookup does not pick the newest.
    EXPECT_EQ(HistorySqliteOperation::FindPlayPosition("h-tv")->mid, "tv");
}

TEST_F(PlayHistoryTest, AwkwardValuesAreStoredAndReadBackUnchanged) {
    // Quotes, a statement hidden in a value, an empty text and format or parameter marks: pasting
    // values into SQL text would break on some of these.
    const std::string values[] = {
        "Tom's Diner", "say \"hi\"", "喜羊羊与灰太狼-第1集", "x'); delete from PlayHistory; --", "", "%s %d ?",
    };
    int i = 0;
    for (const auto& text : values) {
        auto data = record("m" + std::to_string(i), "h" + std::to_string(i), i);
        data->mediaName = text;
        data->plk = text;
        data->purl = text;
        ASSERT_TRUE(HistorySqliteOperation::SaveHistory(data)) << text;
        ++i;
    }
    auto rows = HistorySqliteOperation::querryTable();
    ASSERT_TRUE(rows);
    // Had the delete statement among the values been run, rows would be missing here.
    ASSERT_EQ(rows->size(), std::size(values));
    for (const auto& row : *rows) {
        // Rows come back newest first, not in the order saved, so the number in the media id leads
        // to the value: m3 is values[3].
        const std::string& expected = values[std::stoi(row->mid.substr(1))];
        EXPECT_EQ(row->mediaName, expected);
        EXPECT_EQ(row->plk, expected);
        EXPECT_EQ(row->purl, expected);
    }
}

TEST_F(PlayHistoryTest, RecordsWithoutAMediaIdAreKeptApartByHashId) {
    // If an empty media id counted as a match, the second save would overwrite the first and leave
    // one row.
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("", "h-a", 1, "5.0")));
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("", "h-b", 2, "6.0")));
    EXPECT_EQ(count("PlayHistory"), 2);
    auto a = HistorySqliteOperation::FindPlayPosition("h-a");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->mid, "");
    EXPECT_EQ(a->playPositionTime, "5.0");
    EXPECT_EQ(HistorySqliteOperation::FindPlayPosition("h-b")->playPositionTime, "6.0");
}

TEST_F(PlayHistoryTest, ASaveThatFailsLeavesTheOldRowsInPlace) {
    // At exactly 100 rows a new item needs both a drop and an insert, the case where a half-done
    // save would lose a row.
    seed(100);
    // The trigger is stored in the database file, so it also acts on the store's own connection.
    // It lets other inserts through and aborts this one.
    ASSERT_TRUE(exec("create trigger refuse before insert on PlayHistory when new.mid = 'poison' "
                     "begin select raise(abort, 'refused'); end"));

    EXPECT_FALSE(HistorySqliteOperation::SaveHistory(record("poison", "h-poison", 5000)));

    EXPECT_EQ(count("PlayHistory"), 100);
    // The oldest row is still there, so its removal did not outlast the refused insert.
    EXPECT_EQ(mids().count("m0"), 1u);
}

TEST_F(PlayHistoryTest, TwoThreadsSavingAtOnceLoseNoRowAndKeepTheLimit) {
    struct Case {
        int perThread;
        size_t rows;
    };
    // Two writers of 50 make exactly 100 rows and drop nothing; two of 60 make 120 and must lose
    // 20.
    for (const Case c : {Case{50, 100}, Case{60, 100}}) {
        SCOPED_TRACE(c.perThread);
        // The table is gone when the threads start, so creating it is part of what they do at the
        // same time.
        ASSERT_TRUE(exec("drop table if exists PlayHistory"));
        auto writer = [&c](const std::string& prefix, int offset) {
            for (int i = 0; i < c.perThread; ++i) {
                // Writer a gets even start times and b odd ones, so no two rows tie for oldest.
                // The result is not checked here; a lost save shows in the counts below.
                HistorySqliteOperation::SaveHistory(record(prefix + std::to_string(i), prefix + "h" + std::to_string(i),
                                                           offset + 2 * i));
            }
        };
        std::thread a(writer, "a", 0);
        std::thread b(writer, "b", 1);
        // Both threads use the case and the lambda by reference, so they must end before this
        // round of the loop does.
        a.join();
        b.join();

        EXPECT_EQ(count("PlayHistory"), static_cast<int>(c.rows));
        // Below the limit every row is there; past it, at least each writer's last.
        auto present = mids();
        // For 50 the check starts at 0 and covers every row. For 60 it starts at 59, because which
        // earlier rows were dropped depends on how the threads interleaved.
        const int from = 2 * c.perThread <= 100 ? 0 : c.perThread - 1;
        for (int i = from; i < c.perThread; ++i) {
            EXPECT_EQ(present.count("a" + std::to_string(i)), 1u) << i;
            EXPECT_EQ(present.count("b" + std::to_string(i)), 1u) << i;
        }
    }
}

TEST_F(PlayHistoryTest, ClearingEmptiesTheHistory) {
    ASSERT_TRUE(HistorySqliteOperation::SaveHistory(record("m", "h", 1)));
    EXPECT_TRUE(HistorySqliteOperation::deleteAllRecorder());
    auto rows = HistorySqliteOperation::querryTable();
    // A cleared history is a present list without rows, not an absent one.
    ASSERT_TRUE(rows);
    EXPECT_TRUE(rows->empty());
}

}  // namespace
