// Sandbox files: the safe-join refusals, writes and copies that never leave a
// temporary or a torn file, folder sizes, space, and the sandbox folders.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/foundation/Files.h"
#include "tests/support/TempDir.h"
#include "platform/foundation/Paths.h"

using namespace platform;
namespace fs = std::filesystem;

// Checks the file operations in a temporary folder and the sandbox folders that Paths derives from
// its home. Each test starts with an empty folder of its own, fills it mostly through
// Files::writeAtomic, and then looks at the content of files and often at the folder's listing,
// because a leftover temporary file would show only there. Failure is tested as much as success: a
// refused call answers false or nothing and must leave what was on disk as it was.
class FilesTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tempDir.path();
    }
    void TearDown() override {
    }
    // Lists only the direct entries of the folder. A set is used because directory order is
    // unspecified.
    std::set<std::string> names(const fs::path& folder) const {
        std::set<std::string> out;
        for (const auto& entry : fs::directory_iterator(folder)) out.insert(entry.path().filename().string());
        return out;
    }
    platform::test::TempDir tempDir;
    fs::path dir;
};

TEST_F(FilesTest, SafeJoinAcceptsOnlyOnePlainComponent) {
    struct Case {
        // A std::string and not a char pointer, so that the case with a zero byte keeps its full
        // length.
        std::string component;
        bool accepted;
    };
    // Two dots are refused only as the whole name: "..hidden" and "a..b" are plain names. The
    // backslash is refused although POSIX allows it in a name. A name with a zero byte would be
    // cut to "a" by the system calls and so mean another file.
    const Case cases[] = {
        {"0a1b2c3d", true},      {"seg-1.ts", true},   {"..hidden", true}, {"a..b", true},
        {"播放列表.m3u8", true}, {"", false},          {".", false},       {"..", false},
        {"a/b", false},          {"/etc", false},      {"../x", false},    {"x/", false},
        {"a\\b", false},         {std::string("a\0b", 3), false},
    };
    for (const auto& c : cases) {
        auto joined = Files::safeJoin(dir, c.component);
        EXPECT_EQ(joined.has_value(), c.accepted) << "component: " << c.component;
        if (joined) {
            // The result must lie directly in dir and keep the component unchanged, with nothing
            // normalised away.
            EXPECT_EQ(joined->parent_path(), dir);
            EXPECT_EQ(joined->filename().string(), c.component);
        }
    }
}

TEST_F(FilesTest, WriteAtomicReplacesWholeFileAndLeavesNoTemporary) {
    fs::path file = dir / "list.plist";
    ASSERT_TRUE(Files::writeAtomic(file, "old content that is longer"));
    // On POSIX an open file keeps its old content when another file is renamed over its path.
    // Writing in place would show up in what this reader sees later.
    std::ifstream reader(file, std::ios::binary);  // opened before the replacement
    ASSERT_TRUE(Files::writeAtomic(file, std::string("new\0bytes", 9)));
    EXPECT_EQ(Files::read(file), std::string("new\0bytes", 9));
    // The reader still sees the whole old file, never a truncated or mixed one.
    std::string seen((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
    EXPECT_EQ(seen, "old content that is longer");
    EXPECT_EQ(names(dir), std::set<std::string>{"list.plist"});
}

TEST_F(FilesTest, FailedWritesAndCopiesLeaveTargetAndFolderAsTheyWere) {
    ASSERT_TRUE(Files::writeAtomic(dir / "target", "kept"));
    fs::create_directory(dir / "folder");
    ASSERT_TRUE(Files::writeAtomic(dir / "folder" / "inner", "x"));

    EXPECT_FALSE(Files::copy(dir / "missing", dir / "target"));
    EXPECT_FALSE(Files::copy(dir / "folder", dir / "target"));  // not a regular file
    // The target is a folder with a file in it, so neither a write nor a copy may take its place.
    EXPECT_FALSE(Files::writeAtomic(dir / "folder", "cannot replace a folder"));
    EXPECT_FALSE(Files::copy(dir / "target", dir / "folder"));
    EXPECT_FALSE(Files::writeAtomic(dir / "no-such-folder" / "file", "x"));

    EXPECT_EQ(Files::read(dir / "target"), "kept");
    // A failed call may have begun a temporary file beside its target, so the listing must show
    // just the two names set up above.
    EXPECT_EQ(names(dir), (std::set<std::string>{"target", "folder"}));
    EXPECT_EQ(names(dir / "folder"), std::set<std::string>{"inner"});
}

TEST_F(FilesTest, CopyDuplicatesLargeFileAndLeavesNoTemporary) {
    std::string bytes;
    // Cut to a byte, i * 7 runs through all 256 values before it repeats, so zero bytes and line
    // ends are copied too.
    for (int i = 0; i < 300000; ++i) bytes += static_cast<char>(i * 7);
    ASSERT_TRUE(Files::writeAtomic(dir / "history.db.sqlite", bytes));
    fs::create_directory(dir / "Documents");
    // An older, shorter file is already in place, so the copy has to replace it and not merely
    // create one.
    ASSERT_TRUE(Files::writeAtomic(dir / "Documents" / "history.db.sqlite", "stale"));

    ASSERT_TRUE(Files::copy(dir / "history.db.sqlite", dir / "Documents" / "history.db.sqlite"));
    EXPECT_EQ(Files::read(dir / "Documents" / "history.db.sqlite"), bytes);
    EXPECT_EQ(names(dir / "Documents"), std::set<std::string>{"history.db.sqlite"});
}

TEST_F(FilesTest, FolderSizeSumsFilesAtEveryDepthAndRemoveAllEmptiesIt) {
    fs::path video = dir / "kelvaroVideo";
    fs::create_directories(video / "hash1");
    fs::create_directories(video / "hash2" / "deeper");
    ASSERT_TRUE(Files::writeAtomic(video / "hash1" / "a.ts", std::string(1000, 'a')));
    ASSERT_TRUE(Files::writeAtomic(video / "hash2" / "b.ts", std::string(250, 'b')));
    ASSERT_TRUE(Files::writeAtomic(video / "hash2" / "deeper" / "c", std::string(7, 'c')));
    fs::create_symlink(video / "hash1" / "a.ts", video / "link");  // a link is not counted twice

    // 1000 + 250 + 7 bytes; following the link would add another 1000 and give 2257.
    EXPECT_EQ(Files::folderSize(video), 1257u);
    // A plain file answers its own size, and a missing path answers 0 instead of an error.
    EXPECT_EQ(Files::folderSize(video / "hash1" / "a.ts"), 1000u);
    EXPECT_EQ(Files::folderSize(dir / "missing"), 0u);

    EXPECT_TRUE(Files::removeAll(video));
    EXPECT_FALSE(Files::exists(video));
    EXPECT_TRUE(Files::removeAll(video));  // nothing there is success too
}

TEST_F(FilesTest, SpaceOfExistingFolderAndNothingForMissingOne) {
    auto space = Files::space(dir);
    ASSERT_TRUE(space);
    // The figures depend on the host, so only their relation can be checked.
    EXPECT_GT(space->total, 0u);
    EXPECT_LE(space->free, space->total);
    EXPECT_FALSE(Files::space(dir / "missing"));
}

TEST_F(FilesTest, SandboxFoldersLieUnderHomeAndAreCreatedOnFirstUse) {
    Paths::setHome(dir / "home");
    EXPECT_EQ(Paths::home(), dir / "home");
    EXPECT_EQ(Paths::documents(), dir / "home" / "Documents");
    EXPECT_EQ(Paths::caches(), dir / "home" / "Caches");
    EXPECT_EQ(Paths::tmp(), dir / "home" / "tmp");
    // Each getter has been called by now, so the three folders must exist on disk and not only as
    // paths. The listing throws if the home itself is missing.
    EXPECT_EQ(names(dir / "home"), (std::set<std::string>{"Documents", "Caches", "tmp"}));

    Paths::setResources(KELVARO_TEST_RESOURCE_DIR);
    EXPECT_EQ(Paths::resources(), fs::path(KELVARO_TEST_RESOURCE_DIR));
    // Only the last part of the default home is checked, as the rest depends on the host.
    EXPECT_EQ(Paths::defaultHome().filename(), "kelvaro");
}
