// Property lists: XML and binary round trips that keep every type and the key
// order, files written atomically, and untrusted bytes that answer nothing.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/foundation/Files.h"
#include "tests/support/TempDir.h"
#include "platform/foundation/PropertyList.h"

using namespace platform;
namespace fs = std::filesystem;

namespace {

// Everything a property list can hold, with keys out of alphabetical order.
Value sampleValue() {
    Value v = Value::object();
    v["zeta"] = 42;
    v["alpha"] = 2.0;  // a real that happens to be whole stays a real
    v["negative"] = -7;
    v["large"] = int64_t(1) << 40;
    v["tenth"] = 0.1;
    v["yes"] = true;
    v["no"] = false;
    v["title"] = "中文标题 — «ok»";
    v["empty"] = "";
    v["bytes"] = Value::binary({0x00, 0xFF, 0x10, 0x00});
    v["when"] = Value{{"$date", 1700000000.0}};  // XML dates hold whole seconds
    v["list"] = Value::array({1, "two", 3.5, Value::array(), Value::object()});
    v["nested"] = Value{{"b", 1}, {"a", Value{{"y", "1"}, {"x", "2"}}}};
    return v;
}

// Compact JSON keeps key order and tells 2 from 2.0, so equal texts mean equal
// types as well as equal values.
std::string shape(const Value& v) { return v.dump(); }

// A binary plist of `depth` arrays, each holding the next.
std::string nestedBinaryArrays(uint64_t depth) {
    std::string out = "bplist00";
    std::vector<uint64_t> offsets;
    for (uint64_t i = 0; i < depth; ++i) {
        offsets.push_back(out.size());
        if (i + 1 == depth) {
            out.push_back(char(0xA0));
        } else {
            out.push_back(char(0xA1));
            for (int s = 24; s >= 0; s -= 8) out.push_back(char((i + 1) >> s));
        }
    }
    const uint64_t table = out.size();
    auto bigEndian = [&](uint64_t v, int bytes) {
        for (int s = (bytes - 1) * 8; s >= 0; s -= 8) out.push_back(char(v >> s));
    };
    for (uint64_t o : offsets) bigEndian(o, 8);
    out.append(6, '\0');
    out.push_back(8);
    out.push_back(4);
    bigEndian(depth, 8);
    bigEndian(0, 8);
    bigEndian(table, 8);
    return out;
}

}  // namespace

class PropertyListTest : public ::testing::Test {
protected:
    void SetUp() override {
        dir = tempDir.path();
    }
    void TearDown() override {
    }
    platform::test::TempDir tempDir;
    fs::path dir;
};

TEST_F(PropertyListTest, XMLAndBinaryRoundTripsKeepTypesAndKeyOrder) {
    const Value original = sampleValue();
    for (auto format : {PropertyList::Format::XML, PropertyList::Format::Binary}) {
        SCOPED_TRACE(format == PropertyList::Format::XML ? "XML" : "binary");
        auto bytes = format == PropertyList::Format::XML ? PropertyList::toXML(original)
                                                         : PropertyList::toBinary(original);
        ASSERT_TRUE(bytes);
        EXPECT_EQ(bytes->rfind(format == PropertyList::Format::XML ? "<?xml" : "bplist00", 0), 0u);
        auto back = PropertyList::parse(*bytes);
        ASSERT_TRUE(back);
        EXPECT_EQ(shape(*back), shape(original));

        const fs::path file = dir / "settings.plist";
        ASSERT_TRUE(PropertyList::write(file, original, format));
        auto read = PropertyList::read(file);
        ASSERT_TRUE(read);
        EXPECT_EQ(shape(*read), shape(original));
    }
}

TEST_F(PropertyListTest, ValuesAPropertyListCannotHoldAreRefusedAndTheOldFileStays) {
    const fs::path file = dir / "userSetting.plist";
    ASSERT_TRUE(PropertyList::write(file, Value{{"allow", true}}));
    const std::vector<Value> refused = {
        Value(),                                              // null
        Value{{"key", nullptr}},                              // null inside
        Value{{"big", uint64_t(1) << 63}},                    // above INT64_MAX
        Value{{"text", std::string("a\0b", 3)}},              // NUL in a text
        Value{{std::string("k\0", 2), 1}},                    // NUL in a key
        Value{{"text", "ok\xe9t\xe9"}},                        // a text that is not UTF-8
        Value{{"\x8b", 1}},                                    // a key that is not UTF-8
        Value{{"text", "\xed\xa0\x80"}},                       // an encoded surrogate
        Value::array({Value{{"$date", std::nan("")}}}),       // a date that is no time
    };
    for (const auto& v : refused) {
        SCOPED_TRACE(v.dump(-1, ' ', false, Value::error_handler_t::replace));
        EXPECT_FALSE(PropertyList::toXML(v));
        EXPECT_FALSE(PropertyList::toBinary(v));
        EXPECT_FALSE(PropertyList::write(file, v, PropertyList::Format::Binary));
    }
    auto kept = PropertyList::read(file);
    ASSERT_TRUE(kept);
    EXPECT_EQ(shape(*kept), R"({"allow":true})");
    EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);  // no temporaries left
}

TEST_F(PropertyListTest, BinaryDatesRoundTripExactlyOnEitherSideOfTheEpoch) {
    constexpr double k2001 = 978307200.0;
    for (double since2001 : {1234567.25, -1.5, -0.5, 0.5, -0.25, -1234567.75, 0.0}) {
        SCOPED_TRACE(since2001);
        const double unix = k2001 + since2001;
        Value v = Value::array({Value{{"$date", unix}}});
        for (int round = 0; round < 3; ++round) {
            auto bytes = PropertyList::toBinary(v);
            ASSERT_TRUE(bytes);
            auto back = PropertyList::parse(*bytes);
            ASSERT_TRUE(back);
            EXPECT_EQ(back->at(0).at("$date").get<double>(), unix);
            v = *back;
        }
    }
}

TEST_F(PropertyListTest, CorruptTruncatedAndHostileInputAnswersNothing) {
    const std::string binary = *PropertyList::toBinary(sampleValue());
    const std::string xml = *PropertyList::toXML(sampleValue());
    std::vector<std::string> bad = {
        "", "garbage", "bplist00", "<plist><array><integer>1</integer>",
        "<plist><dict><key>a&#0;b</key><integer>1</integer></dict></plist>",
        std::string(binary).replace(binary.size() - 8, 8, "\xFF\xFF\xFF\xFF\xFF\xFF\xFF\xFF"),  // table offset
        nestedBinaryArrays(200000),
        "<plist>" + [] { std::string s; for (int i = 0; i < 200000; ++i) s += "<array>"; return s; }(),
    };
    for (size_t cut = 1; cut < binary.size(); cut += 5) bad.push_back(binary.substr(0, cut));
    for (size_t cut = 1; cut < xml.size(); cut += 97) bad.push_back(xml.substr(0, cut));
    for (const auto& bytes : bad) {
        SCOPED_TRACE(bytes.size());
        EXPECT_FALSE(PropertyList::parse(bytes));
    }

    // A dictionary key in UTF-16 holding U+0000 (libplist aborts on reading one);
    // the same key without the NUL reads.
    const auto fromHex = [](std::string_view hex) {
        std::string out;
        for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(char(std::stoi(std::string(hex.substr(i, 2)), nullptr, 16)));
        return out;
    };
    const std::string nulKey = fromHex(
        "62706c6973743030d1010262006100001001080b100000000000000101000000000000000300000000000000000000000000000012");
    ASSERT_EQ(nulKey.size(), 53u);
    EXPECT_FALSE(PropertyList::parse(nulKey));
    std::string plainKey = nulKey;
    plainKey[15] = 'b';  // the second UTF-16 unit: "ab"
    auto read = PropertyList::parse(plainKey);
    ASSERT_TRUE(read);
    EXPECT_EQ(shape(*read), R"({"ab":1})");

    // Nesting within the limit still reads.
    EXPECT_TRUE(PropertyList::parse(nestedBinaryArrays(100)));

    ASSERT_TRUE(Files::writeAtomic(dir / "corrupt.plist", binary.substr(0, binary.size() / 2)));
    EXPECT_FALSE(PropertyList::read(dir / "corrupt.plist"));
    EXPECT_FALSE(PropertyList::read(dir / "missing.plist"));
    EXPECT_FALSE(PropertyList::read(dir));
}
