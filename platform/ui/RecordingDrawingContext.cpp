// The recording drawing context: operations kept as short texts, drawn texts
// kept with their place and font.
#include "platform/ui/RecordingDrawingContext.h"

#include "platform/foundation/Value.h"
#include "platform/image/Image.h"
#include "platform/ui/View.h"

namespace platform {

namespace {

// Turns each drawing call into a line of text, and keeps the few settings that later calls or
// tests read in state_. Setters change state_ and then record; path and fill calls only record,
// and nothing is cut to the clip. Save and restore copy state_ to and from a stack. The two text
// calls also add to texts_, taking the fill colour in force at that moment, so later colour
// changes leave earlier texts alone.
const char* modeName(LineBreakMode mode) {
    switch (mode) {
    case LineBreakMode::WordWrap: return "wordwrap";
    case LineBreakMode::CharacterWrap: return "charwrap";
    case LineBreakMode::Clip: return "clip";
    case LineBreakMode::HeadTruncation: return "head";
    case LineBreakMode::TailTruncation: return "tail";
    case LineBreakMode::MiddleTruncation: return "middle";
    }
    // Reached only by a value outside the enumerators; the switch has no default.
    return "?";
}

std::string num(double d) { return value::formatFloat(d); }

}  // namespace

std::string RecordingDrawingContext::describe(Point p) { return "(" + num(p.x) + "," + num(p.y) + ")"; }

std::string RecordingDrawingContext::describe(const Rect& r) {
    return "(" + num(r.x()) + "," + num(r.y()) + "," + num(r.width()) + "," + num(r.height()) + ")";
}

std::string RecordingDrawingContext::DrawnText::describe() const {
    // A text at a point has a zero-size rectangle, so only its origin is printed.
    std::string place = atPoint ? "at " + RecordingDrawingContext::describe(rect.origin)
                                : "in " + RecordingDrawingContext::describe(rect);
    return "drew " + View::quoted(text) + " " + place + " " + font.describe();
}

void RecordingDrawingContext::clear() {
    operations_.clear();
    texts_.clear();
    // Settings and saved states go too, so a restore right after clear() does nothing.
    state_ = State{};
    saved_.clear();
}

void RecordingDrawingContext::saveGState() {
    saved_.push_back(state_);
    record("save");
}

void RecordingDrawingContext::restoreGState() {
    // A restore without a matching save keeps the state and leaves no trace in the operations.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    record("restore");
}

void RecordingDrawingContext::setFillColor(const Color& color) {
    state_.fill = color;
    record("setFillColor " + color.describe());
}

void RecordingDrawingContext::setStrokeColor(const Color& color) {
    state_.stroke = color;
    record("setStrokeColor " + color.describe());
}

void RecordingDrawingContext::setLineWidth(double width) {
    state_.lineWidth = width;
    record("setLineWidth " + num(width));
}

void RecordingDrawingContext::clipToRect(const Rect& rect) {
    // No clip yet means unlimited, so the first rectangle is taken whole; later ones can only
    // narrow it.
    if (!state_.clip) {
        state_.clip = rect;
    } else {
        const Rect& c = *state_.clip;
        // Intersects the two: (0,0,100,50) clipped to (80,20,40,40) gives (80,20,20,30).
        double x0 = std::max(c.minX(), rect.minX()), y0 = std::max(c.minY(), rect.minY());
        double x1 = std::min(c.maxX(), rect.maxX()), y1 = std::min(c.maxY(), rect.maxY());
        // Rectangles that do not meet would give a negative size; zero keeps the clip set but
        // empty, which differs from having no clip.
        state_.clip = Rect(x0, y0, std::max(0.0, x1 - x0), std::max(0.0, y1 - y0));
    }
    // Records the rectangle asked for, not the intersection, which is found in state().clip.
    record("clip " + describe(rect));
}

void RecordingDrawingContext::clearRect(const Rect& rect) { record("clearRect " + describe(rect)); }
void RecordingDrawingContext::fillRect(const Rect& rect) { record("fillRect " + describe(rect)); }
void RecordingDrawingContext::strokeRect(const Rect& rect) { record("strokeRect " + describe(rect)); }
void RecordingDrawingContext::beginPath() { record("beginPath"); }
void RecordingDrawingContext::moveToPoint(Point point) { record("moveTo " + describe(point)); }
void RecordingDrawingContext::addLineToPoint(Point point) { record("lineTo " + describe(point)); }

void RecordingDrawingContext::addArcToPoint(Point tangent1, Point tangent2, double radius) {
    record("arcTo " + describe(tangent1) + " " + describe(tangent2) + " r=" + num(radius));
}

void RecordingDrawingContext::addRect(const Rect& rect) { record("addRect " + describe(rect)); }
void RecordingDrawingContext::closePath() { record("closePath"); }
void RecordingDrawingContext::fillPath() { record("fillPath"); }
void RecordingDrawingContext::strokePath() { record("strokePath"); }

void RecordingDrawingContext::drawImageInRect(const Image& image, const Rect& rect) {
    // An image without a name is recorded as (bitmap), so the operation still has something in the
    // name's place.
    record("drawImage " + (image.name().empty() ? std::string("(bitmap)") : image.name()) + " " + describe(rect));
}

Size RecordingDrawingContext::drawTextInRect(const std::string& text, const Rect& rect, const Font& font,
                                             LineBreakMode mode, TextAlignment alignment) {
    (void)alignment;
    // The lines are worked out now, with the same font, size and mode as the measurement below.
    // Alignment affects neither the record nor the returned size.
    texts_.push_back({text, rect, font, state_.fill, false, TextMetrics::linesInRect(text, font, rect.size, mode)});
    record("drawText " + View::quoted(text) + " in " + describe(rect) + " " + font.describe() + " " + modeName(mode));
    Size used = TextMetrics::sizeWithFontConstrainedToSize(text, font, rect.size, mode);
    // Caps the width at the rectangle's, rounded up to a whole point: 117.4 wide allows 118. The
    // height is returned as measured.
    used.width = std::min(used.width, std::ceil(rect.width()));
    return used;
}

void RecordingDrawingContext::setCharacterSpacing(double spacing) {
    state_.characterSpacing = spacing;
    record("setCharacterSpacing " + num(spacing));
}

void RecordingDrawingContext::setTextDrawingMode(TextDrawingMode mode) {
    state_.textMode = mode;
    record("setTextDrawingMode " + std::to_string(static_cast<int>(mode)));
}

void RecordingDrawingContext::setTextMatrix(const AffineTransform& m) {
    state_.textMatrix = m;
    record("setTextMatrix (" + num(m.a) + "," + num(m.b) + "," + num(m.c) + "," + num(m.d) + "," + num(m.tx) + "," +
           num(m.ty) + ")");
}

void RecordingDrawingContext::showTextAtPoint(const std::string& text, Point point, const Font& font) {
    // The point is kept as given, without applying the text matrix, and the text stays one line
    // since there is no width to wrap to.
    texts_.push_back({text, Rect(point, Size{}), font, state_.fill, true, {text}});
    record("showText " + View::quoted(text) + " at " + describe(point) + " " + font.describe());
}

}  // namespace platform
