// The app bundle's pictures: every image a layout file or the client's code
// names by a fixed text is in resources/images, so no button or view draws
// without its picture. Names are read from the layouts' image settings (also
// per state and in pattern colours) and from the code's texts: anything ending
// in ".png", a text handed straight to Image::named, and a constant whose name
// ends in "Image".
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

#include "platform/foundation/Value.h"

namespace fs = std::filesystem;
using platform::Value;

namespace {

const fs::path kSource = KELVARO_SOURCE_DIR;

std::string readAll(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool exists(const std::string& name) {
    const fs::path folder = kSource / "resources" / "images";
    std::string base = name;
    if (base.size() > 4 && base.ends_with(".png")) base.resize(base.size() - 4);
    return fs::is_regular_file(folder / (base + ".png")) || fs::is_regular_file(folder / (base + "@2x.png"));
}

// The image names of a layout value: strings under an image key, each state
// of a per-state setting, and a colour's pattern.
void layoutNames(const Value& node, bool underImageKey, std::set<std::string>& names) {
    if (node.is_string() && underImageKey) names.insert(node.get<std::string>());
    if (node.is_array()) {
        for (const auto& child : node) layoutNames(child, false, names);
    }
    if (node.is_object()) {
        for (const auto& [key, child] : node.items()) {
            bool imageKey = key == "image" || key == "highlightedImage" || key == "backgroundImage" || key == "pattern";
            layoutNames(child, imageKey || (underImageKey && child.is_string()), names);
        }
    }
}

// Code lines without their line comments (a comment may name a picture for
// the sake of an example).
std::string withoutLineComments(const std::string& text) {
    std::stringstream in(text), out;
    std::string line;
    while (std::getline(in, line)) {
        auto comment = line.find("//");
        if (comment != std::string::npos && line.find('"') > comment) line.resize(comment);
        out << line << '\n';
    }
    return out.str();
}

void codeNames(const std::string& code, std::set<std::string>& names) {
    static const std::regex patterns[] = {
        std::regex(R"re("([A-Za-z0-9_.@-]+\.png)")re"),
        std::regex(R"re(Image::named\(\s*"([^"]+)"\s*\))re"),
        std::regex(R"re(k[A-Za-z]*Image\s*=\s*"([^"]+)")re"),
    };
    for (const auto& pattern : patterns) {
        for (auto it = std::sregex_iterator(code.begin(), code.end(), pattern); it != std::sregex_iterator(); ++it)
            names.insert((*it)[1].str());
    }
}

TEST(BundleImagesTest, EveryImageALayoutOrTheCodeNamesIsInTheBundle) {
    std::set<std::string> fromLayouts, fromCode;
    for (const auto& entry : fs::directory_iterator(kSource / "resources" / "layouts")) {
        if (entry.path().extension() != ".json") continue;
        auto layout = Value::parse(readAll(entry.path()), nullptr, false);
        ASSERT_FALSE(layout.is_discarded()) << entry.path();
        layoutNames(layout, false, fromLayouts);
    }
    for (const char* folder : {"app", "Service", "core", "ui", "playback", "download", "detail", "browse"}) {
        for (const auto& entry : fs::recursive_directory_iterator(kSource / folder)) {
            const auto ext = entry.path().extension();
            if (ext == ".cpp" || ext == ".h") codeNames(withoutLineComments(readAll(entry.path())), fromCode);
        }
    }
    // The scan sees the names it is meant to see.
    EXPECT_TRUE(fromLayouts.count("home_focus_h.png"));
    EXPECT_TRUE(fromCode.count("goback.png"));
    EXPECT_TRUE(fromCode.count("nonetwork"));
    EXPECT_TRUE(fromCode.count("stills_bigimage_default"));

    for (const auto& name : fromLayouts) EXPECT_TRUE(exists(name)) << "a layout names " << name;
    for (const auto& name : fromCode) EXPECT_TRUE(exists(name)) << "the code names " << name;
}

}  // namespace
