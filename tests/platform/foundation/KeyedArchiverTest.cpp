// The keyed archiver and unarchiver: a small record hierarchy written and read
// back with its types, the archive layout, the other roots the client stores,
// graphs that cannot be written, and damaged or planted archives that answer
// nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <plist/plist.h>

#include "platform/foundation/ArchiveRegistry.h"
#include "tests/support/TempDir.h"
#include "platform/foundation/KeyedArchiver.h"
#include "platform/foundation/KeyedUnarchiver.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

using Text = std::optional<std::string>;

// Writes small record graphs with KeyedArchiver and reads them back with KeyedUnarchiver, while an
// ArchiveRegistry ties each record class to its name in the archive. The record types mirror each
// other in two methods: encodeWithCoder writes a field under a key, and decode reads it back by
// the same key and type, so the two must be changed together. The tests compare the graphs, look
// into the raw layout, and then damage good archives through libplist to see that the reader
// answers nothing. A class has to be registered before its records can be written or read.
struct Item : Archivable {
    Text key, title;
    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encode("key", key);
        c.encode("title", title);
    }
    static std::shared_ptr<Item> decode(KeyedUnarchiver& c) {
        auto item = std::make_shared<Item>();
        item->key = c.decode<Text>("key");
        item->title = c.decode<Text>("title");
        return item;
    }
};

// Carries one field for each kind of value the coders are tested with: text, integer, real, bool,
// list, dictionary and record.
struct Media : Archivable {
    Text mid, name;
    int32_t votenum = 0;
    float karma = 0;
    bool hd = false;
    std::vector<std::shared_ptr<Item>> list;
    // Optional, so that an absent dictionary and an empty one stay apart. The list above has no
    // such state and comes back empty.
    std::optional<std::map<std::string, std::vector<std::shared_ptr<Item>>>> mapping;
    // The base type lets a Movie sit here. As an owning pointer it can also form a cycle, which
    // would never be freed by itself.
    std::shared_ptr<Media> related;

    void encodeWithCoder(KeyedArchiver& c) const override {
        c.encode("mid", mid);
        c.encode("name", name);
        c.encode("votenum", votenum);
        c.encode("karma", karma);
        c.encode("hd", hd);
        c.encode("list", list);
        c.encode("mapping", mapping);
        c.encode("related", related);
    }
    // Fills an existing object, so that Movie::decode can reuse it for the inherited fields.
    // decode below cannot serve for that, since it creates a plain Media.
    void decodeFields(KeyedUnarchiver& c) {
        mid = c.decode<Text>("mid");
        name = c.decode<Text>("name");
        votenum = c.decode<int32_t>("votenum");
        karma = c.decode<float>("karma");
        hd = c.decode<bool>("hd");
        // decltype keeps the requested type in step with the field when the field's type changes.
        list = c.decode<decltype(list)>("list");
        mapping = c.decode<decltype(mapping)>("mapping");
        // Asks for the base type only; the class named in the archive decides what is created, so
        // a stored Movie comes back as a Movie.
        related = c.decode<std::shared_ptr<Media>>("related");
    }
    static std::shared_ptr<Media> decode(KeyedUnarchiver& c) {
        auto media = std::make_shared<Media>();
        media->decodeFields(c);
        return media;
    }
};

struct Movie : Media {
    Text hashid;
    int64_t size = 0;
    std::vector<std::string> tags;

    void encodeWithCoder(KeyedArchiver& c) const override {
        // The base fields go first, which fixes the key order that the layout test expects.
        Media::encodeWithCoder(c);
        c.encode("hashid", hashid);
        c.encode("size", size);
        c.encode("tags", tags);
    }
    // Hides the inherited Media::decode, which would create a plain Media and lose the three
    // fields added here.
    static std::shared_ptr<Movie> decode(KeyedUnarchiver& c) {
        auto movie = std::make_shared<Movie>();
        movie->decodeFields(c);
        movie->hashid = c.decode<Text>("hashid");
        movie->size = c.decode<int64_t>("size");
        movie->tags = c.decode<std::vector<std::string>>("tags");
        return movie;
    }
};

// Has no fields to write, so only its missing registration can make archiving fail.
struct Stranger : Archivable {  // never registered
    void encodeWithCoder(KeyedArchiver&) const override {}
};

std::shared_ptr<Item> item(Text key, Text title) {
    auto i = std::make_shared<Item>();
    i->key = std::move(key);
    i->title = std::move(title);
    return i;
}

// A movie with every kind of field, a related movie held through a base-typed field.
std::shared_ptr<Movie> sampleMovie() {
    // name is never set, so the sample also covers an absent text beside the present ones.
    auto movie = std::make_shared<Movie>();
    movie->mid = "";  // empty, not absent
    movie->votenum = -3;
    // 8.5 has an exact binary form, so the tests can compare it with plain equality.
    movie->karma = 8.5f;
    movie->hd = true;
    movie->list = {item("1", "中文标题"), item(std::nullopt, "")};
    // "r2" maps to an empty list, which must come back as a key with no items and not vanish.
    movie->mapping = {{{"r1", {item("a", "A")}}, {"r2", {}}}};
    movie->hashid = "abc";
    // 5 << 30 is 5368709120, more than 32 bits can hold, so a narrowed size would show.
    movie->size = int64_t(5) << 30;
    movie->tags = {"x", "y"};
    auto related = std::make_shared<Movie>();
    related->mid = "m2";
    related->hashid = "h2";
    movie->related = related;
    return movie;
}

// Compares by content, because decoded records are new objects. The size is asserted first to keep
// want[k] in range, and a failed assertion ends only this helper.
void expectSameItems(const std::vector<std::shared_ptr<Item>>& got, const std::vector<std::shared_ptr<Item>>& want) {
    ASSERT_EQ(got.size(), want.size());
    for (size_t k = 0; k < got.size(); ++k) {
        ASSERT_TRUE(got[k]);
        EXPECT_EQ(got[k]->key, want[k]->key);
        EXPECT_EQ(got[k]->title, want[k]->title);
    }
}

// --- Editing an archive's libplist tree, to plant faults.

plist_t objectEntry(plist_t top, uint64_t uid) {
    // A UID in a keyed archive is an index into "$objects". The node still belongs to the tree, so
    // callers may edit it but must not free it.
    return plist_array_get_item(plist_dict_get_item(top, "$objects"), static_cast<uint32_t>(uid));
}
uint64_t uidOf(plist_t node) {
    // Index 0 is the "$null" entry, so that is what a node without a UID would lead to.
    uint64_t v = 0;
    plist_get_uid_val(node, &v);
    return v;
}
// Parses the archive, lets edit change the tree in place, and writes it out again as binary. The
// archive passed in must be a valid one, since edit works on whatever the parse gave. The tree
// owns the nodes that edit puts into it, so freeing top is enough, and the bytes are copied out
// before libplist's buffer is released.
std::string edited(const std::string& archive, const std::function<void(plist_t top)>& edit) {
    plist_t top = nullptr;
    plist_from_bin(archive.data(), static_cast<uint32_t>(archive.size()), &top);
    edit(top);
    char* out = nullptr;
    uint32_t length = 0;
    plist_to_bin(top, &out, &length);
    std::string bytes(out, length);
    plist_to_bin_free(out);
    plist_free(top);
    return bytes;
}

}  // namespace

class KeyedArchiverTest : public ::testing::Test {
protected:
    void SetUp() override {
        // A failed assertion in SetUp keeps the test body from running, so no test works with a
        // half-filled registry.
        ASSERT_TRUE(registry.registerClass<Item>("Item"));
        ASSERT_TRUE(registry.registerClass<Media>("Media"));
        ASSERT_TRUE(registry.registerClass<Movie>("Movie", "Media"));
        dir = tempDir.path();
    }
    void TearDown() override {
    }
    // Archives through the base pointer, so the class name has to come from the object itself and
    // not from the pointer's type. A null answer means that writing or reading failed, and callers
    // must check for it.
    std::shared_ptr<Media> roundTrip(const std::shared_ptr<Media>& media) {
        auto data = KeyedArchiver::archivedData(media, registry);
        if (!data) return nullptr;
        return KeyedUnarchiver::unarchiveObjectWithData<Media>(*data, registry);
    }
    ArchiveRegistry registry;
    platform::test::TempDir tempDir;
    fs::path dir;
};

TEST_F(KeyedArchiverTest, RecordHierarchyRoundTripsWithTypesAndDerivedClasses) {
    const auto original = sampleMovie();
    auto back = std::dynamic_pointer_cast<Movie>(roundTrip(original));  // read through the base type
    ASSERT_TRUE(back);
    EXPECT_EQ(back->mid, std::optional<std::string>(""));
    EXPECT_EQ(back->name, std::nullopt);
    EXPECT_EQ(back->votenum, -3);
    EXPECT_EQ(back->karma, 8.5f);
    EXPECT_TRUE(back->hd);
    expectSameItems(back->list, original->list);
    ASSERT_TRUE(back->mapping);
    // Asserted before the at() calls below, which throw when a key is missing.
    ASSERT_EQ(back->mapping->size(), 2u);
    expectSameItems(back->mapping->at("r1"), original->mapping->at("r1"));
    EXPECT_TRUE(back->mapping->at("r2").empty());
    EXPECT_EQ(back->hashid, "abc");
    EXPECT_EQ(back->size, int64_t(5) << 30);
    EXPECT_EQ(back->tags, (std::vector<std::string>{"x", "y"}));

    auto related = std::dynamic_pointer_cast<Movie>(back->related);  // a base-typed field
    ASSERT_TRUE(related);
    EXPECT_EQ(related->mid, "m2");
    EXPECT_EQ(related->hashid, "h2");
    EXPECT_FALSE(related->mapping);  // absent stays absent
    EXPECT_TRUE(related->list.empty());
    EXPECT_FALSE(related->related);
}

TEST_F(KeyedArchiverTest, ArchiveUsesThePlatformKeyedLayout) {
    auto data = KeyedArchiver::archivedData(std::shared_ptr<Media>(sampleMovie()), registry);
    ASSERT_TRUE(data);
    // rfind with position 0 can match only at the start, so this tests the prefix without
    // searching the whole archive.
    EXPECT_EQ(data->rfind("bplist00", 0), 0u);
    auto plist = PropertyList::parse(*data);
    ASSERT_TRUE(plist);
    // at() throws on a missing member, which the test reports as a failure.
    const Value& v = *plist;
    EXPECT_EQ(v.value("$archiver", ""), "NSKeyedArchiver");
    EXPECT_EQ(v.value("$version", 0), 100000);
    // A parsed UID appears as an object with the single member "CF$UID". The root is entry 1
    // because entry 0 is taken by "$null".
    EXPECT_EQ(v.at("$top").dump(), R"({"root":{"CF$UID":1}})");
    const Value& objects = v.at("$objects");
    EXPECT_EQ(objects.at(0), "$null");
    // Follows a reference to its entry. The result points into plist, which must stay alive while
    // it is used.
    auto entry = [&](const Value& ref) -> const Value& { return objects.at(ref.at("CF$UID").get<size_t>()); };

    const Value& root = objects.at(1);
    std::vector<std::string> keys;
    // This relies on Value keeping members in the order of the file; sorted keys would put
    // "$class" first.
    for (auto it = root.begin(); it != root.end(); ++it) keys.push_back(it.key());
    // Base fields first, then the derived ones; the absent name is left out.
    EXPECT_EQ(keys, (std::vector<std::string>{"mid", "votenum", "karma", "hd", "list", "mapping", "related",
                                              "hashid", "size", "tags", "$class"}));
    // The stored kinds matter because the reader does not convert: an integer in place of karma or
    // hd is refused in the corruption test.
    EXPECT_TRUE(root.at("votenum").is_number_integer());
    EXPECT_TRUE(root.at("karma").is_number_float());
    EXPECT_TRUE(root.at("hd").is_boolean());
    EXPECT_EQ(entry(root.at("mid")), "");
    // The chain runs from the record's own class to the root class. SetUp named only Media as the
    // parent of Movie, so NSObject is added by the registry.
    EXPECT_EQ(entry(root.at("$class")).dump(), R"({"$classname":"Movie","$classes":["Movie","Media","NSObject"]})");
    const Value& list = entry(root.at("list"));
    // A list is an entry of its own with a class, and its items are references under "NS.objects".
    EXPECT_EQ(list.at("NS.objects").size(), 2u);
    EXPECT_EQ(entry(list.at("$class")).at("$classname"), "NSArray");
}

TEST_F(KeyedArchiverTest, NullListAndDictionaryRootsAndFiles) {
    // A null root reads back as an engaged nullptr, not as a failure.
    auto nullData = KeyedArchiver::archivedData(std::shared_ptr<Media>(), registry);
    ASSERT_TRUE(nullData);
    auto nullRoot = KeyedUnarchiver::unarchiveRootWithData<std::shared_ptr<Media>>(*nullData, registry);
    ASSERT_TRUE(nullRoot);
    EXPECT_EQ(*nullRoot, nullptr);

    // A list of records in a file; one record listed twice comes back as one object.
    auto shared = item("f1", "pic1");
    std::vector<std::shared_ptr<Item>> focus = {shared, item("f2", "pic2"), shared};
    const fs::path focusFile = dir / "focuslist.plist";
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(focus, focusFile, registry));
    auto list = KeyedUnarchiver::unarchiveRootWithFile<std::vector<std::shared_ptr<Item>>>(focusFile, registry);
    ASSERT_TRUE(list);
    expectSameItems(*list, focus);
    // Compares pointers, not content: the two places must share one decoded object, as they did
    // before writing.
    EXPECT_EQ((*list)[0], (*list)[2]);

    // A dictionary of texts.
    const std::map<std::string, std::string> reminder = {{"isEnableReminder", "YES"},
                                                         {"lastReminder", "1700000000.000000"}};
    const fs::path reminderFile = dir / "reminder.plist";
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(reminder, reminderFile, registry));
    using Texts = std::map<std::string, std::string>;
    EXPECT_EQ(KeyedUnarchiver::unarchiveRootWithFile<Texts>(reminderFile, registry), reminder);

    // Read as the wrong kind of root, or from a missing file: nothing.
    EXPECT_FALSE(KeyedUnarchiver::unarchiveRootWithFile<std::vector<std::shared_ptr<Item>>>(reminderFile, registry));
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithFile<Item>(focusFile, registry), nullptr);
    EXPECT_FALSE(KeyedUnarchiver::unarchiveRootWithFile<Texts>(dir / "none", registry));
}

TEST_F(KeyedArchiverTest, GraphsThatCannotBeWrittenAnswerNothingAndKeepTheOldFile) {
    const fs::path file = dir / "cache";
    ASSERT_TRUE(KeyedArchiver::archiveRootObjectToFile(std::shared_ptr<Media>(sampleMovie()), file, registry));

    auto loop = std::make_shared<Media>();
    // The record now owns itself, so the archiver has to notice the cycle instead of following it
    // without end, and the test has to break it before it finishes.
    loop->related = loop;
    auto withNul = std::make_shared<Media>();
    withNul->name = std::string("a\0b", 3);
    auto notUTF8 = std::make_shared<Media>();
    // In UTF-8 the byte e9 opens a sequence of three bytes, but a plain "t" follows, so the text
    // is malformed.
    notUTF8->name = "ok\xe9t\xe9";
    auto holdsStranger = std::make_shared<Media>();
    std::vector<std::shared_ptr<Archivable>> strangers = {std::make_shared<Stranger>()};

    EXPECT_FALSE(KeyedArchiver::archivedData(loop, registry));
    EXPECT_FALSE(KeyedArchiver::archivedData(withNul, registry));
    EXPECT_FALSE(KeyedArchiver::archivedData(notUTF8, registry));
    EXPECT_FALSE(KeyedArchiver::archivedData(std::string("\x8b"), registry));
    EXPECT_FALSE(KeyedArchiver::archivedData(strangers, registry));
    // The same graph, now aimed at a file that already holds a good archive. The failure must come
    // before that file is touched, which the read below confirms.
    EXPECT_FALSE(KeyedArchiver::archiveRootObjectToFile(loop, file, registry));
    loop->related = nullptr;  // let it go

    auto kept = KeyedUnarchiver::unarchiveObjectWithFile<Movie>(file, registry);
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->hashid, "abc");
}

TEST_F(KeyedArchiverTest, WhateverNestingIsWrittenCanBeRead) {
    // Chains just below and above the nesting limit: a chain that archives must
    // unarchive, and the deepest ones refuse to archive.
    int written = 0;
    for (int length = 250; length <= 260; ++length) {
        auto head = std::make_shared<Media>();
        // Each round puts a new record in front of the chain, so head ends up leading exactly
        // length records.
        for (int k = 1; k < length; ++k) {
            auto next = std::make_shared<Media>();
            next->related = head;
            head = next;
        }
        auto data = KeyedArchiver::archivedData(head, registry);
        // Refusing to write is a valid answer here; writing something that the reader then refuses
        // is not.
        if (!data) continue;
        ++written;
        EXPECT_TRUE(KeyedUnarchiver::unarchiveObjectWithData<Media>(*data, registry)) << length;
    }
    // Of the eleven lengths at least one must be written and at least one refused. Otherwise the
    // limit would lie outside 250 to 260 and the loop would not test both sides of it.
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 11);
}

TEST_F(KeyedArchiverTest, CorruptForeignAndMistypedArchivesAnswerNothing) {
    const std::string good = *KeyedArchiver::archivedData(std::shared_ptr<Media>(sampleMovie()), registry);
    ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectWithData<Media>(good, registry));
    // Passes the archive through libplist without a change. As this still reads, the refusals
    // below come from the planted faults and not from the rewriting.
    ASSERT_TRUE(KeyedUnarchiver::unarchiveObjectWithData<Media>(edited(good, [](plist_t) {}), registry));

    auto rootObject = [](plist_t top) { return objectEntry(top, 1); };
    // Follows the UID stored under a field of the root to the entry it names, for faults that lie
    // inside a list or a dictionary.
    auto fieldEntry = [&](plist_t top, const char* key) {
        return objectEntry(top, uidOf(plist_dict_get_item(rootObject(top), key)));
    };
    // Replaces one field of the root. The tree takes over the node that make returns, so make must
    // give a new node or a copy, never one that is still part of the tree.
    auto setField = [&](const char* key, std::function<plist_t(plist_t top)> make) {
        return edited(good, [=](plist_t top) { plist_dict_set_item(rootObject(top), key, make(top)); });
    };
    struct Case {
        const char* what;
        std::string bytes;
    };
    // Each edited case plants one fault and leaves the rest sound. Values of a wrong kind must be
    // refused and not converted: the text "7" for an integer, 1 for a bool, 8 for a real. 1 << 40
    // is an integer, but it does not fit the int32_t asked for.
    std::vector<Case> cases = {
        {"empty", ""},
        {"not a plist", "garbage"},
        {"a plain property list", *PropertyList::toBinary(Value{{"root", 1}})},
        {"another archiver", edited(good, [](plist_t t) { plist_dict_set_item(t, "$archiver", plist_new_string("X")); })},
        {"another version", edited(good, [](plist_t t) { plist_dict_set_item(t, "$version", plist_new_uint(99)); })},
        {"no objects", edited(good, [](plist_t t) { plist_dict_remove_item(t, "$objects"); })},
        {"no $null", edited(good, [](plist_t t) { plist_array_set_item(plist_dict_get_item(t, "$objects"), plist_new_string("x"), 0); })},
        {"root out of range", edited(good, [](plist_t t) { plist_dict_set_item(plist_dict_get_item(t, "$top"), "root", plist_new_uid(9999)); })},
        {"unknown class", edited(good, [&](plist_t t) {
             // Changes the class entry the root refers to, so the record itself stays whole while
             // its class name is one the registry does not know.
             plist_dict_set_item(objectEntry(t, uidOf(plist_dict_get_item(rootObject(t), "$class"))), "$classname",
                                 plist_new_string("Evil"));
         })},
        {"no class", edited(good, [&](plist_t t) { plist_dict_remove_item(rootObject(t), "$class"); })},
        {"text where an integer belongs", setField("votenum", [](plist_t) { return plist_new_string("7"); })},
        {"integer out of range", setField("votenum", [](plist_t) { return plist_new_uint(uint64_t(1) << 40); })},
        {"integer where a bool belongs", setField("hd", [](plist_t) { return plist_new_uint(1); })},
        {"integer where a real belongs", setField("karma", [](plist_t) { return plist_new_uint(8); })},
        {"text UID out of range", setField("name", [](plist_t) { return plist_new_uid(9999); })},
        {"record containing itself", setField("related", [](plist_t) { return plist_new_uid(1); })},
        {"text where a list belongs", setField("list", [&](plist_t t) { return plist_copy(plist_dict_get_item(rootObject(t), "mid")); })},
        {"an item where a media belongs", setField("related", [&](plist_t t) {
             // Copies the reference and not the item, so related leads to a sound Item entry. Only
             // its class is wrong for the field.
             return plist_copy(plist_array_get_item(plist_dict_get_item(fieldEntry(t, "list"), "NS.objects"), 0));
         })},
        {"dictionary keys and values unequal", edited(good, [&](plist_t t) {
             // The sample mapping has the keys "r1" and "r2", so one key is left for two values.
             plist_array_remove_item(plist_dict_get_item(fieldEntry(t, "mapping"), "NS.keys"), 0);
         })},
    };
    // Cuts the archive after 1, 12, 23 and so on bytes. The condition keeps each piece shorter
    // than the whole.
    for (size_t cut = 1; cut < good.size(); cut += 11) cases.push_back({"truncated", good.substr(0, cut)});

    for (const auto& c : cases) {
        // All cases share one expectation, so the trace is what names the case that failed.
        SCOPED_TRACE(c.what);
        EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData<Media>(c.bytes, registry), nullptr);
    }

    // A class name that is not registered here is refused even if it exists elsewhere.
    ArchiveRegistry itemsOnly;
    ASSERT_TRUE(itemsOnly.registerClass<Item>("Item"));
    // The root is a Movie, which this registry does not know, although the same bytes were read
    // with the full registry above.
    EXPECT_EQ(KeyedUnarchiver::unarchiveObjectWithData<Media>(good, itemsOnly), nullptr);
}

// A refused call must leave the registry as it was: Movie is turned down under the name "Media"
// and can still be registered as "Movie" afterwards.
TEST(ArchiveRegistryTest, NamesAndClassesAreTakenOnce) {
    ArchiveRegistry registry;
    EXPECT_TRUE(registry.registerClass<Media>("Media"));
    EXPECT_TRUE(registry.registerClass<Media>("Media"));            // the same again is harmless
    EXPECT_FALSE(registry.registerClass<Movie>("Media", "Media"));  // the name belongs to another class
    EXPECT_FALSE(registry.registerClass<Media>("Other"));           // the class already has a name
    EXPECT_TRUE(registry.registerClass<Movie>("Movie", "Media"));
    EXPECT_EQ(registry.classChain("Movie"), (std::vector<std::string>{"Movie", "Media", "NSObject"}));
    // NSObject ends each class chain, but it has no decoder, so an archive cannot have an object
    // of that class created.
    EXPECT_FALSE(registry.decoderFor("NSObject"));
}
