// Layout files: resources/layouts/NAME.json describes a view tree. Each entry
// is an object with a "kind" (View, Label, Button, ImageView, TextView, Switch,
// PageControl, ActivityIndicator, ScrollView, TableView, GroupedTableView,
// SearchBar, WebView, or a kind registered later), a "frame"
// [x, y, width, height], the kind's properties, optional "subviews" (entries),
// an optional "outlet" name and, for controls, "actions". The root entry is
// the owner's view. Example:
//
//   {"kind": "View", "frame": [0, 0, 320, 416], "backgroundColor": {"pattern": "background.png"},
//    "subviews": [
//      {"kind": "ImageView", "frame": [0, 0, 320, 40], "image": "banner.png", "outlet": "banner"},
//      {"kind": "Label", "frame": [10, 50, 300, 20], "text": "澜悦", "font": {"size": 16, "bold": true},
//       "textColor": "#C3BDB6", "textAlignment": "center"},
//      {"kind": "Button", "frame": [10, 80, 60, 30], "title": "返回", "backgroundImage": "goback.png",
//       "actions": [{"event": "touchUpInside", "action": "back:"}]}]}
//
// Values: colours are a name ("white", "clear", ...), "#RRGGBB" or
// "#RRGGBBAA", [r, g, b] or [r, g, b, a] in 0..1, or {"pattern": IMAGE}; fonts
// {"size": N, "bold": B} (the system font) or {"name": NAME, "size": N};
// images are resource names (a missing image is logged and left out).
// Per-state button values take an object {"normal": .., "highlighted": ..,
// "selected": .., "disabled": ..} or a single value for the normal state.
//
// Loading builds the whole tree first and then connects the outlets and
// actions it names through the owner. Any problem (missing file, bad JSON, an
// unknown kind or property, a value of the wrong type, an outlet or action the
// owner does not know) fails the load with one line naming the file and the
// entry, e.g.  layout "Home.json", entry /subviews/2 (Button): unknown property "titel".
#pragma once

#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "platform/foundation/Geometry.h"
#include "platform/foundation/Value.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"

namespace platform {

class Image;
class LayoutOwner;
class View;

struct LayoutResult {
    std::shared_ptr<View> root;  // nullptr on failure
    std::string error;           // empty on success
};

class LayoutLoader {
public:
    // Sets one property on a view of the kind. Answers false for a key the
    // kind does not know (its parent kind is asked next); a bad value is
    // reported through `error`.
    using Applier = std::function<bool(View& view, const std::string& key, const Value& value, std::string& error)>;
    using Factory = std::function<std::shared_ptr<View>()>;

    // Adds a kind (or replaces one); `parent` is the kind whose properties it
    // also takes ("View" for plain views, "Control" for controls).
    static void registerKind(const std::string& kind, const std::string& parent, Factory make, Applier apply);

    // resources/layouts/NAME.json
    static LayoutResult load(std::string_view name, LayoutOwner& owner);
    static LayoutResult loadFile(const std::filesystem::path& path, LayoutOwner& owner);
    // `label` names the file in errors.
    static LayoutResult loadValue(const Value& root, const std::string& label, LayoutOwner& owner);

    // Value readers for the kinds' appliers; nothing for a value of the
    // wrong form. readImage answers nullptr (and logs) for a missing image.
    static std::optional<Color> readColor(const Value& value);
    static std::optional<Font> readFont(const Value& value);
    static std::optional<Rect> readRect(const Value& value);
    static std::optional<EdgeInsets> readInsets(const Value& value);
    static std::optional<std::shared_ptr<Image>> readImage(const Value& value);
};

}  // namespace platform
