// Reading layout files into view trees: the kinds, their properties, and the
// outlets and actions connected through the owner.
#include "platform/ui/LayoutLoader.h"

#include <map>
#include <mutex>
#include <utility>
#include <vector>

#include "platform/device/Log.h"
#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/image/Image.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/LayoutOwner.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TextView.h"
#include "platform/ui/WebView.h"

namespace platform {

namespace {

// Builds a view tree from a JSON layout and ties it to its owner in two passes. Builder::build()
// walks the entries depth first: it looks up the entry's kind in a shared registry, makes the view
// with that kind's factory and offers each property to the appliers of the kind and its ancestors,
// nearest first. Outlets and actions are only noted on the way; connect() hands them to the owner
// once the whole tree stands. An applier returns true when the key is its own, even for a bad
// value, which it reports through the error text. The registry is shared by all loads and guarded
// by kindsMutex().
struct Kind {
    std::string parent;
    LayoutLoader::Factory make;
    LayoutLoader::Applier apply;
};

std::map<std::string, Kind>& kinds();

// Takes whole and fractional numbers alike; a number written as a text is refused.
std::optional<double> number(const Value& v) {
    if (!v.is_number()) return std::nullopt;
    return v.get<double>();
}

// Stricter than number(): a value stored as a fraction is refused and not rounded, so 2.5 is no
// tag or line count.
std::optional<int> integer(const Value& v) {
    if (!v.is_number_integer()) return std::nullopt;
    return v.get<int>();
}

// Only true and false pass; 0 and 1 are refused.
std::optional<bool> boolean(const Value& v) {
    if (!v.is_boolean()) return std::nullopt;
    return v.get<bool>();
}

std::optional<std::string> text(const Value& v) {
    if (!v.is_string()) return std::nullopt;
    return v.get<std::string>();
}

// Reads an enumeration given by name or by its number.
template <class E>
std::optional<E> enumValue(const Value& v, std::initializer_list<std::pair<const char*, E>> names) {
    // A number has to equal one of the listed enumerators, so a value outside the enumeration is
    // never cast into it. An unlisted number ends the search here.
    if (auto n = integer(v)) {
        for (auto& [name, e] : names) {
            if (static_cast<int>(e) == *n) return e;
        }
        return std::nullopt;
    }
    // Names match exactly, case included: "center" is found among the alignments, "Center" is not.
    if (auto t = text(v)) {
        for (auto& [name, e] : names) {
            if (*t == name) return e;
        }
    }
    return std::nullopt;
}

// Stores `read(value)` through `set`, or reports the value's expected form.
template <class T, class Read, class Set>
bool setWith(const Value& value, Read read, Set set, const char* form, std::string& error) {
    // The result says whether the key was recognised, not whether the value was good, so it is
    // true on both paths. For "alpha": "half" the setter is not called and the error becomes
    // "expects a number"; Builder puts the entry and property name in front. Returning false here
    // would make the caller report an unknown property.
    std::optional<T> v = read(value);
    if (!v) {
        error = std::string("expects ") + form;
        return true;
    }
    set(*v);
    return true;
}

// Per-state values: {"normal": v, "highlighted": v, ...} or one value for normal.
template <class T, class Read, class Set>
bool setPerState(const Value& value, Read read, Set set, const char* form, std::string& error) {
    static const std::pair<const char*, unsigned> kStates[] = {{"normal", ControlStateNormal},
                                                               {"highlighted", ControlStateHighlighted},
                                                               {"selected", ControlStateSelected},
                                                               {"disabled", ControlStateDisabled}};
    // A value that is not an object is meant for the normal state. Any object is read as a map of
    // states, so a value that is itself an object, such as a pattern colour, goes under a state
    // name: {"normal": {"pattern": "paper"}}.
    if (!value.is_object()) return setWith<T>(value, read, [&](const T& v) { set(v, ControlStateNormal); }, form, error);
    for (auto it = value.begin(); it != value.end(); ++it) {
        const unsigned* state = nullptr;
        for (auto& [name, s] : kStates) {
            if (it.key() == name) state = &s;
        }
        // A misspelt state is an error and is not skipped. As in setWith, the result stays true
        // because the property itself is known.
        if (!state) {
            error = "unknown state \"" + it.key() + "\"";
            return true;
        }
        // States are set one by one, so those read before a bad one have already reached the view.
        // That does no harm in a load, since build() then gives up the view.
        std::optional<T> v = read(it.value());
        if (!v) {
            error = std::string("expects ") + form + " for state \"" + it.key() + "\"";
            return true;
        }
        set(*v, *state);
    }
    return true;
}

// The name tables are at namespace scope, so the arrays behind the lists live as long as the
// program and the capture-free reader lambdas can use them.
const std::initializer_list<std::pair<const char*, TextAlignment>> kAlignments = {
    {"left", TextAlignment::Left}, {"center", TextAlignment::Center}, {"right", TextAlignment::Right}};
const std::initializer_list<std::pair<const char*, LineBreakMode>> kLineBreaks = {
    {"wordWrap", LineBreakMode::WordWrap},         {"characterWrap", LineBreakMode::CharacterWrap},
    {"clip", LineBreakMode::Clip},                 {"headTruncation", LineBreakMode::HeadTruncation},
    {"tailTruncation", LineBreakMode::TailTruncation}, {"middleTruncation", LineBreakMode::MiddleTruncation}};
const std::initializer_list<std::pair<const char*, ContentMode>> kContentModes = {
    {"scaleToFill", ContentMode::ScaleToFill}, {"scaleAspectFit", ContentMode::ScaleAspectFit},
    {"scaleAspectFill", ContentMode::ScaleAspectFill}, {"redraw", ContentMode::Redraw},
    {"center", ContentMode::Center}, {"top", ContentMode::Top}, {"bottom", ContentMode::Bottom},
    {"left", ContentMode::Left}, {"right", ContentMode::Right}, {"topLeft", ContentMode::TopLeft},
    {"topRight", ContentMode::TopRight}, {"bottomLeft", ContentMode::BottomLeft},
    {"bottomRight", ContentMode::BottomRight}};
// Used by collectActions() to turn an event name into its control event bits. It is searched by
// name only, so unlike the enumerations above an event cannot be given as a number.
const std::initializer_list<std::pair<const char*, unsigned>> kEvents = {
    {"touchDown", ControlEventTouchDown},         {"touchDownRepeat", ControlEventTouchDownRepeat},
    {"touchDragInside", ControlEventTouchDragInside}, {"touchDragOutside", ControlEventTouchDragOutside},
    {"touchDragEnter", ControlEventTouchDragEnter}, {"touchDragExit", ControlEventTouchDragExit},
    {"touchUpInside", ControlEventTouchUpInside}, {"touchUpOutside", ControlEventTouchUpOutside},
    {"touchCancel", ControlEventTouchCancel},     {"valueChanged", ControlEventValueChanged}};

// The last applier in the chain of the built-in kinds: it sees a key only after the more specific
// ones have declined it. Returning false leaves the key unclaimed, which build() reports as an
// unknown property.
bool applyView(View& v, const std::string& key, const Value& value, std::string& error) {
    using L = LayoutLoader;
    if (key == "frame") return setWith<Rect>(value, L::readRect, [&](const Rect& r) { v.setFrame(r); }, "[x, y, width, height]", error);
    if (key == "backgroundColor") return setWith<Color>(value, L::readColor, [&](const Color& c) { v.setBackgroundColor(c); }, "a colour", error);
    if (key == "alpha") return setWith<double>(value, number, [&](double a) { v.setAlpha(a); }, "a number", error);
    if (key == "hidden") return setWith<bool>(value, boolean, [&](bool b) { v.setHidden(b); }, "true or false", error);
    if (key == "tag") return setWith<int>(value, integer, [&](int t) { v.setTag(t); }, "an integer", error);
    if (key == "userInteractionEnabled") return setWith<bool>(value, boolean, [&](bool b) { v.setUserInteractionEnabled(b); }, "true or false", error);
    if (key == "clipsToBounds") return setWith<bool>(value, boolean, [&](bool b) { v.setClipsToBounds(b); }, "true or false", error);
    if (key == "opaque") return setWith<bool>(value, boolean, [&](bool b) { v.setOpaque(b); }, "true or false", error);
    if (key == "cornerRadius") return setWith<double>(value, number, [&](double r) { v.setCornerRadius(r); }, "a number", error);
    if (key == "borderWidth") return setWith<double>(value, number, [&](double w) { v.setBorderWidth(w); }, "a number", error);
    if (key == "borderColor") return setWith<Color>(value, L::readColor, [&](const Color& c) { v.setBorderColor(c); }, "a colour", error);
    // A mask is a combination of bits, so it is given as one integer with no names. It is read as
    // signed and cast, since the setter takes unsigned.
    if (key == "autoresizingMask") return setWith<int>(value, integer, [&](int m) { v.setAutoresizingMask(static_cast<unsigned>(m)); }, "an integer", error);
    if (key == "contentMode") {
        return setWith<ContentMode>(value, [](const Value& x) { return enumValue(x, kContentModes); },
                                    [&](ContentMode m) { v.setContentMode(m); }, "a content mode", error);
    }
    return false;
}

// The cast is unchecked. It holds because an applier runs only for kinds whose chain includes it,
// so a kind registered with "Control" as its parent must have a factory that makes a Control. The
// same rule binds the casts in the other appliers.
bool applyControl(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& c = static_cast<Control&>(view);
    if (key == "enabled") return setWith<bool>(value, boolean, [&](bool b) { c.setEnabled(b); }, "true or false", error);
    if (key == "selected") return setWith<bool>(value, boolean, [&](bool b) { c.setSelected(b); }, "true or false", error);
    if (key == "highlighted") return setWith<bool>(value, boolean, [&](bool b) { c.setHighlighted(b); }, "true or false", error);
    return false;
}

// Properties of anything that shows a text in a font and colour.
template <class T>
bool applyText(T& t, const std::string& key, const Value& value, std::string& error) {
    using L = LayoutLoader;
    // Works on any type with these four setters, and is used for Label and TextView. It is a
    // helper and not registered as an applier, so each of those calls it first and goes on to its
    // own keys when it returns false.
    if (key == "text") return setWith<std::string>(value, text, [&](const std::string& s) { t.setText(s); }, "a text", error);
    if (key == "font") return setWith<Font>(value, L::readFont, [&](const Font& f) { t.setFont(f); }, "a font", error);
    if (key == "textColor") return setWith<Color>(value, L::readColor, [&](const Color& c) { t.setTextColor(c); }, "a colour", error);
    if (key == "textAlignment") {
        return setWith<TextAlignment>(value, [](const Value& x) { return enumValue(x, kAlignments); },
                                      [&](TextAlignment a) { t.setTextAlignment(a); }, "left, center or right", error);
    }
    return false;
}

bool applyLabel(View& view, const std::string& key, const Value& value, std::string& error) {
    using L = LayoutLoader;
    auto& l = static_cast<Label&>(view);
    // True also covers a text property with a bad value; going on would only look for the same key
    // again.
    if (applyText(l, key, value, error)) return true;
    if (key == "highlightedTextColor") return setWith<Color>(value, L::readColor, [&](const Color& c) { l.setHighlightedTextColor(c); }, "a colour", error);
    if (key == "shadowColor") return setWith<Color>(value, L::readColor, [&](const Color& c) { l.setShadowColor(c); }, "a colour", error);
    // The size travels in a Rect with a zero origin and only r.size is handed on: [1, 2] becomes a
    // width of 1 and a height of 2. Any other count of elements, or an element that is no number,
    // is refused.
    if (key == "shadowOffset") {
        return setWith<Rect>(value, [](const Value& x) -> std::optional<Rect> {
            if (!x.is_array() || x.size() != 2 || !x[0].is_number() || !x[1].is_number()) return std::nullopt;
            return Rect(0, 0, x[0].get<double>(), x[1].get<double>());
        }, [&](const Rect& r) { l.setShadowOffset(r.size); }, "[width, height]", error);
    }
    if (key == "numberOfLines") return setWith<int>(value, integer, [&](int n) { l.setNumberOfLines(n); }, "an integer", error);
    if (key == "highlighted") return setWith<bool>(value, boolean, [&](bool b) { l.setHighlighted(b); }, "true or false", error);
    if (key == "lineBreakMode") {
        return setWith<LineBreakMode>(value, [](const Value& x) { return enumValue(x, kLineBreaks); },
                                      [&](LineBreakMode m) { l.setLineBreakMode(m); }, "a line-break mode", error);
    }
    return false;
}

bool applyButton(View& view, const std::string& key, const Value& value, std::string& error) {
    using L = LayoutLoader;
    using ImagePtr = std::shared_ptr<Image>;
    auto& b = static_cast<Button&>(view);
    // The singular and plural spellings mean the same, and both take either one value or a map of
    // states. "title": "Go" sets the normal title; "titles": {"normal": "Go", "disabled": "Wait"}
    // sets two.
    if (key == "title" || key == "titles") {
        return setPerState<std::string>(value, text, [&](const std::string& t, unsigned s) { b.setTitleForState(t, s); }, "a text", error);
    }
    if (key == "titleColor" || key == "titleColors") {
        return setPerState<Color>(value, L::readColor, [&](const Color& c, unsigned s) { b.setTitleColorForState(c, s); }, "a colour", error);
    }
    // Per state like the colours above, though it has one spelling only.
    if (key == "titleShadowColor") {
        return setPerState<Color>(value, L::readColor, [&](const Color& c, unsigned s) { b.setTitleShadowColorForState(c, s); }, "a colour", error);
    }
    // readImage() gives a null image, not a failure, for a name it cannot find. The setter then
    // receives null for that state and the layout still loads.
    if (key == "image" || key == "images") {
        return setPerState<ImagePtr>(value, L::readImage, [&](const ImagePtr& i, unsigned s) { b.setImageForState(i, s); }, "an image name", error);
    }
    if (key == "backgroundImage" || key == "backgroundImages") {
        return setPerState<ImagePtr>(value, L::readImage, [&](const ImagePtr& i, unsigned s) { b.setBackgroundImageForState(i, s); }, "an image name", error);
    }
    // The font is set on the title label itself, so it is one font and not one per state.
    if (key == "font") return setWith<Font>(value, L::readFont, [&](const Font& f) { b.titleLabel()->setFont(f); }, "a font", error);
    if (key == "titleEdgeInsets") return setWith<EdgeInsets>(value, L::readInsets, [&](EdgeInsets i) { b.setTitleEdgeInsets(i); }, "[top, left, bottom, right]", error);
    if (key == "imageEdgeInsets") return setWith<EdgeInsets>(value, L::readInsets, [&](EdgeInsets i) { b.setImageEdgeInsets(i); }, "[top, left, bottom, right]", error);
    if (key == "contentEdgeInsets") return setWith<EdgeInsets>(value, L::readInsets, [&](EdgeInsets i) { b.setContentEdgeInsets(i); }, "[top, left, bottom, right]", error);
    return false;
}

bool applyImageView(View& view, const std::string& key, const Value& value, std::string& error) {
    using ImagePtr = std::shared_ptr<Image>;
    auto& iv = static_cast<ImageView&>(view);
    // A value that is not a text is an error, while a missing picture passes null to the setter
    // and leaves only a warning in the log.
    if (key == "image") return setWith<ImagePtr>(value, LayoutLoader::readImage, [&](const ImagePtr& i) { iv.setImage(i); }, "an image name", error);
    if (key == "highlightedImage") return setWith<ImagePtr>(value, LayoutLoader::readImage, [&](const ImagePtr& i) { iv.setHighlightedImage(i); }, "an image name", error);
    return false;
}

bool applyTextView(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& tv = static_cast<TextView&>(view);
    // The text properties come first, as for a label; "editable" is the only key added to them
    // here.
    if (applyText(tv, key, value, error)) return true;
    if (key == "editable") return setWith<bool>(value, boolean, [&](bool b) { tv.setEditable(b); }, "true or false", error);
    return false;
}

bool applySwitch(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& s = static_cast<Switch&>(view);
    if (key == "on") return setWith<bool>(value, boolean, [&](bool b) { s.setOn(b); }, "true or false", error);
    // Takes the key before applyView() can, because a kind's own applier is asked before its
    // parent's. All four numbers are still required, but only the origin counts: [10, 20, 200, 50]
    // puts the switch at 10, 20 in its fixed size.
    if (key == "frame") {
        // A switch keeps its own size.
        return setWith<Rect>(value, LayoutLoader::readRect, [&](const Rect& r) {
            s.setFrame(Rect(r.origin, Size{Switch::kWidth, Switch::kHeight}));
        }, "[x, y, width, height]", error);
    }
    return false;
}

// These keys are independent calls made in the order the entry yields them, so the order of the
// page count and the current page is not decided here.
bool applyPageControl(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& p = static_cast<PageControl&>(view);
    if (key == "numberOfPages") return setWith<int>(value, integer, [&](int n) { p.setNumberOfPages(n); }, "an integer", error);
    if (key == "currentPage") return setWith<int>(value, integer, [&](int n) { p.setCurrentPage(n); }, "an integer", error);
    if (key == "hidesForSinglePage") return setWith<bool>(value, boolean, [&](bool b) { p.setHidesForSinglePage(b); }, "true or false", error);
    return false;
}

bool applyActivityIndicator(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& a = static_cast<ActivityIndicatorView&>(view);
    // Static so that the lambda below can use the list without capturing it, and so that the array
    // behind it outlives this call.
    static const std::initializer_list<std::pair<const char*, ActivityIndicatorViewStyle>> kStyles = {
        {"whiteLarge", ActivityIndicatorViewStyle::WhiteLarge}, {"white", ActivityIndicatorViewStyle::White},
        {"gray", ActivityIndicatorViewStyle::Gray}};
    if (key == "style") {
        return setWith<ActivityIndicatorViewStyle>(value, [](const Value& x) { return enumValue(x, kStyles); },
                                                   [&](ActivityIndicatorViewStyle s) { a.setActivityIndicatorViewStyle(s); },
                                                   "whiteLarge, white or gray", error);
    }
    if (key == "hidesWhenStopped") return setWith<bool>(value, boolean, [&](bool b) { a.setHidesWhenStopped(b); }, "true or false", error);
    // Not a stored flag but a call: true starts the indicator and false stops it, so writing false
    // is not the same as leaving the key out.
    if (key == "animating") {
        return setWith<bool>(value, boolean, [&](bool b) { b ? a.startAnimating() : a.stopAnimating(); }, "true or false", error);
    }
    return false;
}

// Exactly two numbers, in the order width, height. A longer or shorter list is refused and not
// padded or cut.
std::optional<Size> readSize(const Value& x) {
    if (!x.is_array() || x.size() != 2 || !x[0].is_number() || !x[1].is_number()) return std::nullopt;
    return Size{x[0].get<double>(), x[1].get<double>()};
}

// Also reached by both table kinds, which name "ScrollView" as their parent, so a key added here
// becomes valid in table entries too.
bool applyScrollView(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& sv = static_cast<ScrollView&>(view);
    using L = LayoutLoader;
    if (key == "contentSize") return setWith<Size>(value, readSize, [&](Size s) { sv.setContentSize(s); }, "[width, height]", error);
    if (key == "contentInset") return setWith<EdgeInsets>(value, L::readInsets, [&](EdgeInsets i) { sv.setContentInset(i); }, "[top, left, bottom, right]", error);
    if (key == "scrollEnabled") return setWith<bool>(value, boolean, [&](bool b) { sv.setScrollEnabled(b); }, "true or false", error);
    if (key == "pagingEnabled") return setWith<bool>(value, boolean, [&](bool b) { sv.setPagingEnabled(b); }, "true or false", error);
    if (key == "bounces") return setWith<bool>(value, boolean, [&](bool b) { sv.setBounces(b); }, "true or false", error);
    if (key == "alwaysBounceHorizontal") return setWith<bool>(value, boolean, [&](bool b) { sv.setAlwaysBounceHorizontal(b); }, "true or false", error);
    if (key == "alwaysBounceVertical") return setWith<bool>(value, boolean, [&](bool b) { sv.setAlwaysBounceVertical(b); }, "true or false", error);
    if (key == "showsHorizontalScrollIndicator") return setWith<bool>(value, boolean, [&](bool b) { sv.setShowsHorizontalScrollIndicator(b); }, "true or false", error);
    if (key == "showsVerticalScrollIndicator") return setWith<bool>(value, boolean, [&](bool b) { sv.setShowsVerticalScrollIndicator(b); }, "true or false", error);
    // The zoom limits are set separately and not compared with each other here.
    if (key == "minimumZoomScale") return setWith<double>(value, number, [&](double d) { sv.setMinimumZoomScale(d); }, "a number", error);
    if (key == "maximumZoomScale") return setWith<double>(value, number, [&](double d) { sv.setMaximumZoomScale(d); }, "a number", error);
    return false;
}

// Shared by "TableView" and "GroupedTableView", which differ only in how the view is made. The
// scroll properties come from the parent kind.
bool applyTableView(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& tv = static_cast<TableView&>(view);
    static const std::initializer_list<std::pair<const char*, TableViewCellSeparatorStyle>> kSeparators = {
        {"none", TableViewCellSeparatorStyle::None}, {"singleLine", TableViewCellSeparatorStyle::SingleLine},
        {"singleLineEtched", TableViewCellSeparatorStyle::SingleLineEtched}};
    if (key == "rowHeight") return setWith<double>(value, number, [&](double d) { tv.setRowHeight(d); }, "a number", error);
    if (key == "sectionHeaderHeight") return setWith<double>(value, number, [&](double d) { tv.setSectionHeaderHeight(d); }, "a number", error);
    if (key == "sectionFooterHeight") return setWith<double>(value, number, [&](double d) { tv.setSectionFooterHeight(d); }, "a number", error);
    if (key == "allowsSelection") return setWith<bool>(value, boolean, [&](bool b) { tv.setAllowsSelection(b); }, "true or false", error);
    if (key == "separatorColor") return setWith<Color>(value, LayoutLoader::readColor, [&](const Color& c) { tv.setSeparatorColor(c); }, "a colour", error);
    if (key == "separatorStyle") {
        return setWith<TableViewCellSeparatorStyle>(value, [](const Value& x) { return enumValue(x, kSeparators); },
                                                    [&](TableViewCellSeparatorStyle st) { tv.setSeparatorStyle(st); },
                                                    "none, singleLine or singleLineEtched", error);
    }
    return false;
}

// Has its own "text" and does not go through applyText(), so "font", "textColor" and
// "textAlignment" are unknown properties for a search bar.
bool applySearchBar(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& sb = static_cast<SearchBar&>(view);
    if (key == "text") return setWith<std::string>(value, text, [&](const std::string& t) { sb.setText(t); }, "a text", error);
    if (key == "placeholder") return setWith<std::string>(value, text, [&](const std::string& t) { sb.setPlaceholder(t); }, "a text", error);
    if (key == "showsCancelButton") return setWith<bool>(value, boolean, [&](bool b) { sb.setShowsCancelButton(b); }, "true or false", error);
    return false;
}

// Adds one key to those of a plain view. What the web view shows is not part of the layout, so an
// address given here would be an unknown property.
bool applyWebView(View& view, const std::string& key, const Value& value, std::string& error) {
    auto& wv = static_cast<WebView&>(view);
    if (key == "scalesPageToFit") return setWith<bool>(value, boolean, [&](bool b) { wv.setScalesPageToFit(b); }, "true or false", error);
    return false;
}

std::map<std::string, Kind>& kinds() {
    // Built on first use, so the built-in kinds are there before any caller can add or look one
    // up, even during static initialisation. The language makes this first construction
    // thread-safe; later reads and writes are not, so callers hold kindsMutex().
    static std::map<std::string, Kind> registry = [] {
        std::map<std::string, Kind> k;
        // The empty parent ends the chain. The other built-in kinds lead here, which is why each
        // accepts "frame", "alpha" and the rest.
        k["View"] = {"", [] { return std::make_shared<View>(); }, applyView};
        k["Control"] = {"View", [] { return std::make_shared<Control>(); }, applyControl};
        k["Label"] = {"View", [] { return std::make_shared<Label>(); }, applyLabel};
        k["Button"] = {"Control", [] { return std::make_shared<Button>(); }, applyButton};
        k["ImageView"] = {"View", [] { return std::make_shared<ImageView>(); }, applyImageView};
        k["TextView"] = {"View", [] { return std::make_shared<TextView>(); }, applyTextView};
        // A full chain is Switch, then Control, then View: "on" is taken by the first, "enabled"
        // by the second and "alpha" by the third.
        k["Switch"] = {"Control", [] { return std::make_shared<Switch>(); }, applySwitch};
        k["PageControl"] = {"Control", [] { return std::make_shared<PageControl>(); }, applyPageControl};
        k["ActivityIndicator"] = {"View", [] { return std::make_shared<ActivityIndicatorView>(); }, applyActivityIndicator};
        k["ScrollView"] = {"View", [] { return std::make_shared<ScrollView>(); }, applyScrollView};
        k["TableView"] = {"ScrollView", [] { return std::make_shared<TableView>(); }, applyTableView};
        // The table style is passed to the constructor and no property sets it, so the grouped
        // form needs a kind of its own. The empty rectangle is only a start; "frame" replaces it.
        k["GroupedTableView"] = {"ScrollView", [] { return std::make_shared<TableView>(Rect(), TableViewStyle::Grouped); },
                                 applyTableView};
        k["SearchBar"] = {"View", [] { return std::make_shared<SearchBar>(); }, applySearchBar};
        k["WebView"] = {"View", [] { return std::make_shared<WebView>(); }, applyWebView};
        return k;
    }();
    return registry;
}

// The kinds are registered from the main thread, but keep lookups safe anyway.
std::mutex& kindsMutex() {
    // A function-local static, so it can be locked from other static initialisers. It is not
    // recursive: code that holds it must not call registerKind() or start a load.
    static std::mutex m;
    return m;
}

// An outlet waiting for connect(). It keeps the view alive, and `where` is stored because the
// place in the layout is no longer known once the walk is over.
struct PendingOutlet {
    std::string name;
    std::shared_ptr<View> view;
    std::string where;
};
// An action waiting for connect(). The pointer is already a Control, so the check that the view
// can take actions is made while the tree is built.
struct PendingAction {
    std::string name;
    std::shared_ptr<Control> control;
    unsigned events;
    std::string where;
};

// Serves one load: build() fills the two pending lists and connect() reads them without emptying
// them, so a second tree built with the same object would connect the first one's outlets again.
class Builder {
public:
    explicit Builder(std::string label) : label_(std::move(label)) {}

    // Gives messages one form, such as: layout "Main.json", entry /subviews/0 (Label): property
    // "alpha" expects a number.
    std::string fail(const std::string& where, const std::string& message) const {
        return "layout \"" + label_ + "\", entry " + where + ": " + message;
    }

    // Builds one entry and its subviews; fills `error` on failure.
    std::shared_ptr<View> build(const Value& entry, const std::string& path, bool isRoot, std::string& error) {
        // `path` stays bare and `where` is for messages only. Children extend `path`, so the
        // second child of the root's first child is /subviews/0/subviews/1 with no kind names in
        // between.
        std::string where = path.empty() ? "/" : path;
        if (!entry.is_object()) {
            error = fail(where, "is not an object");
            return nullptr;
        }
        auto kindName = value::textAt(entry, "kind");
        if (!kindName) {
            error = fail(where, "has no \"kind\"");
            return nullptr;
        }
        where += " (" + *kindName + ")";
        // The kinds that apply to this entry, from the named one up to its furthest ancestor. The
        // order lets a kind override a property of its parent.
        std::vector<const Kind*> chain;
        {
            // Held only for the walk. The factory and appliers run after it is released, so they
            // may register kinds or load layouts themselves. The collected pointers stay valid,
            // since adding to a std::map does not move its elements.
            std::lock_guard lock(kindsMutex());
            auto& registry = kinds();
            // Stops at an empty parent or at a name that is not registered. Parent links must
            // therefore lead to such an end and not back to an earlier kind. A missing ancestor
            // only shortens the chain; a missing first kind leaves it empty, which is the error
            // below.
            for (std::string k = *kindName; !k.empty();) {
                auto it = registry.find(k);
                if (it == registry.end()) break;
                chain.push_back(&it->second);
                k = it->second.parent;
            }
        }
        if (chain.empty()) {
            error = fail(where, "unknown kind \"" + *kindName + "\"");
            return nullptr;
        }
        // Only the named kind's factory runs; the ancestors add properties and no objects. The
        // factory must return a view, because the appliers dereference it at once.
        std::shared_ptr<View> view = chain.front()->make();
        // Properties are set in the order the object yields its keys, which need not be the order
        // in the file, so a property should not depend on another being set first.
        for (auto it = entry.begin(); it != entry.end(); ++it) {
            const std::string& key = it.key();
            // These keys describe the tree and its connections and are handled below. Without the
            // skip the appliers would be offered them and a plain view would fail with an unknown
            // property.
            if (key == "kind" || key == "subviews" || key == "outlet" || key == "actions" || key == "action") continue;
            bool known = false;
            std::string problem;
            // The first applier to claim the key ends the search, even if it found the value bad,
            // so a parent cannot overwrite what a nearer kind has set.
            for (const Kind* k : chain) {
                if (k->apply(*view, key, it.value(), problem)) {
                    known = true;
                    break;
                }
            }
            if (!known) {
                error = fail(where, "unknown property \"" + key + "\"");
                return nullptr;
            }
            // A claimed key with a bad value. Checked apart from the unknown key so that the
            // message can name the form that was expected.
            if (!problem.empty()) {
                error = fail(where, "property \"" + key + "\" " + problem);
                return nullptr;
            }
        }
        if (auto outletValue = value::find(entry, "outlet")) {
            if (!outletValue->is_string() || outletValue->get<std::string>().empty()) {
                error = fail(where, "\"outlet\" expects a name");
                return nullptr;
            }
            // The root's outlet name is checked like any other but not noted, so the owner is not
            // asked to connect it; the caller gets the root in the result.
            if (!isRoot) outlets_.push_back({outletValue->get<std::string>(), view, where});
        }
        // Comes before the subviews, so a parent's actions are noted ahead of its children's and
        // connect() follows the order of the tree.
        if (!collectActions(entry, view, where, error)) return nullptr;
        if (auto subviews = value::find(entry, "subviews")) {
            if (!subviews->is_array()) {
                error = fail(where, "\"subviews\" expects a list of entries");
                return nullptr;
            }
            for (size_t i = 0; i < subviews->size(); ++i) {
                // A child is built with its whole subtree before it is added. The first failure
                // ends every level: the error already names the innermost entry, and the views
                // made so far go with their shared pointers.
                auto child = build((*subviews)[i], path + "/subviews/" + std::to_string(i), false, error);
                if (!child) return nullptr;
                // Added in list order, so the order in the layout is the order in which the parent
                // receives its subviews.
                view->addSubview(child);
            }
        }
        return view;
    }

    std::optional<std::string> connect(LayoutOwner& owner) {
        // All outlets are connected before the first action. A returned text is the owner's
        // complaint and nullopt means success. The first complaint ends the work, and connections
        // already made are not undone.
        for (auto& o : outlets_) {
            if (auto problem = owner.connectOutlet(o.name, o.view)) return fail(o.where, *problem);
        }
        // The owner is given the control and the event bits and makes the connection itself;
        // nothing is attached to the control here.
        for (auto& a : actions_) {
            if (auto problem = owner.connectAction(a.name, *a.control, a.events)) return fail(a.where, *problem);
        }
        return std::nullopt;
    }

private:
    bool collectActions(const Value& entry, const std::shared_ptr<View>& view, const std::string& where, std::string& error) {
        const Value* single = value::find(entry, "action");
        const Value* list = value::find(entry, "actions");
        // Leaves before the control check, so views that are not controls pass as long as they
        // name no action.
        if (!single && !list) return true;
        // Asks the object and not its kind name, so a registered kind takes actions whenever its
        // factory makes a Control.
        auto control = std::dynamic_pointer_cast<Control>(view);
        if (!control) {
            error = fail(where, "only controls take actions");
            return false;
        }
        if (single) {
            if (!single->is_string()) {
                error = fail(where, "\"action\" expects an action name");
                return false;
            }
            // The short form: "action": "save" means the same as a list with one item for
            // "touchUpInside". Both keys may be present, and then this one is noted first.
            actions_.push_back({single->get<std::string>(), control, ControlEventTouchUpInside, where});
        }
        if (list) {
            if (!list->is_array()) {
                error = fail(where, "\"actions\" expects a list of {\"event\", \"action\"}");
                return false;
            }
            for (const auto& a : *list) {
                auto name = value::textAt(a, "action");
                auto eventName = value::textAt(a, "event");
                std::optional<unsigned> events;
                if (eventName) {
                    // One item names one event. The same action on two events needs two items,
                    // which are connected separately.
                    for (auto& [n, e] : kEvents) {
                        if (*eventName == n) events = e;
                    }
                }
                // A missing name, a missing event and a misspelt event share this message. Items
                // are not skipped, so one bad item fails the layout.
                if (!name || !events) {
                    error = fail(where, "an action needs an \"action\" name and a known \"event\"");
                    return false;
                }
                actions_.push_back({*name, control, *events, where});
            }
        }
        return true;
    }

    std::string label_;
    std::vector<PendingOutlet> outlets_;
    std::vector<PendingAction> actions_;
};

}  // namespace

// A name already in use is replaced, built-in ones included. kinds() puts the built-in kinds in
// before the assignment, so they cannot later overwrite a registered one. The parent is not
// checked: it may be registered afterwards, but must be there by the time a layout uses the kind
// if its properties are to be accepted.
void LayoutLoader::registerKind(const std::string& kind, const std::string& parent, Factory make, Applier apply) {
    std::lock_guard lock(kindsMutex());
    kinds()[kind] = {parent, std::move(make), std::move(apply)};
}

// The name comes without its extension: "Main" is looked for as Main.json in the layouts folder of
// the resources. When safeJoin() yields no path nothing is read, and the error carries the name
// with the extension.
LayoutResult LayoutLoader::load(std::string_view name, LayoutOwner& owner) {
    std::string file = std::string(name) + ".json";
    auto path = Files::safeJoin(Paths::resources() / "layouts", file);
    if (!path) return {nullptr, "layout \"" + file + "\": not a valid layout name"};
    return loadFile(*path, owner);
}

LayoutResult LayoutLoader::loadFile(const std::filesystem::path& path, LayoutOwner& owner) {
    // Only the file name goes into later messages; the folder is mentioned once, when the file
    // cannot be read.
    std::string label = path.filename().string();
    auto bytes = Files::read(path);
    if (!bytes) return {nullptr, "layout \"" + label + "\": no such file in " + path.parent_path().string()};
    // Only the syntax is judged here. Valid JSON that is no layout, such as a bare list, gets its
    // error from build(), with the entry "/".
    auto root = value::parseJSON(*bytes);
    if (!root) return {nullptr, "layout \"" + label + "\": not valid JSON"};
    return loadValue(*root, label, owner);
}

// The owner hears nothing until the whole tree has been built, so a mistake in the layout leaves
// it untouched. A result has either a view and an empty error or a null view and a message.
LayoutResult LayoutLoader::loadValue(const Value& root, const std::string& label, LayoutOwner& owner) {
    Builder builder(label);
    std::string error;
    auto view = builder.build(root, "", true, error);
    if (!view) return {nullptr, error};
    // A failed connection also withholds the view, although the tree itself was complete.
    if (auto problem = builder.connect(owner)) return {nullptr, *problem};
    return {view, ""};
}

// Accepts a colour name, a list of three or four components, or an object with a "pattern" image.
// Anything else gives nullopt, which the appliers turn into "expects a colour".
std::optional<Color> LayoutLoader::readColor(const Value& v) {
    if (v.is_string()) {
        Color c;
        if (Color::fromName(v.get<std::string>(), c)) return c;
        return std::nullopt;
    }
    if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
        // The fourth part starts at 1, so a list of three is opaque: [1, 0, 0] gives red 1, green
        // 0, blue 0, alpha 1. Components are passed on as written, with no range check here.
        double parts[4] = {0, 0, 0, 1};
        for (size_t i = 0; i < v.size(); ++i) {
            if (!v[i].is_number()) return std::nullopt;
            parts[i] = v[i].get<double>();
        }
        return Color(parts[0], parts[1], parts[2], parts[3]);
    }
    if (auto pattern = value::find(v, "pattern")) {
        auto image = readImage(*pattern);
        // Two different failures: the optional is empty when the value is not a text, and the
        // pointer in it is null when no such image exists. Unlike the image properties, a colour
        // cannot do without its image, so both are refused.
        if (!image || !*image) return std::nullopt;
        return Color::colorWithPatternImage(*image);
    }
    return std::nullopt;
}

std::optional<Font> LayoutLoader::readFont(const Value& v) {
    // The size is required in every form, as there is no default: {"bold": true} alone is refused.
    auto size = value::find(v, "size");
    if (!size || !size->is_number()) return std::nullopt;
    double points = size->get<double>();
    // A name decides the font by itself; "bold" is then not looked at, not even for its type.
    // Without a name, {"size": 14, "bold": true} gives the bold system font at 14.
    if (auto name = value::textAt(v, "name")) return Font::fontWithNameSize(*name, points);
    const Value* bold = value::find(v, "bold");
    // Leaving "bold" out means the regular font, but a value such as 1 or "yes" is an error and is
    // not taken as true.
    if (bold && !bold->is_boolean()) return std::nullopt;
    return bold && bold->get<bool>() ? Font::boldSystemFontOfSize(points) : Font::systemFontOfSize(points);
}

// Exactly four numbers, in the order x, y, width, height. The elements are checked before any is
// converted, so a list holding a text gives nullopt.
std::optional<Rect> LayoutLoader::readRect(const Value& v) {
    if (!v.is_array() || v.size() != 4) return std::nullopt;
    for (const auto& n : v) {
        if (!n.is_number()) return std::nullopt;
    }
    return Rect(v[0].get<double>(), v[1].get<double>(), v[2].get<double>(), v[3].get<double>());
}

std::optional<EdgeInsets> LayoutLoader::readInsets(const Value& v) {
    // Borrows the check for four numbers and then renames them by position: [1, 2, 3, 4] is read
    // as x, y, width, height and becomes top 1, left 2, bottom 3, right 4. The Rect is only a
    // carrier here.
    auto r = readRect(v);
    if (!r) return std::nullopt;
    return EdgeInsets{r->x(), r->y(), r->width(), r->height()};
}

// Has three outcomes: nullopt for a value that is not a text, a null image for a name that is not
// found, and the image itself. A caller that needs a real image must test both the optional and
// the pointer.
std::optional<std::shared_ptr<Image>> LayoutLoader::readImage(const Value& v) {
    if (!v.is_string()) return std::nullopt;
    auto image = Image::named(v.get<std::string>());
    // A missing picture is logged and not treated as a layout error, so the rest of the screen can
    // still be built.
    if (!image) Log::logger()->warn("layout image \"{}\" is missing", v.get<std::string>());
    return image;
}

}  // namespace platform
