// Laying out and drawing a web page with litehtml through the drawing context.
#include "platform/ui/HtmlPageContainer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "platform/foundation/Files.h"
#include "platform/foundation/Paths.h"
#include "platform/image/Image.h"
#include "platform/ui/HtmlFormControl.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextMetrics.h"
#include "platform/ui/URLRequest.h"
#include "platform/ui/WebView.h"

namespace platform {

namespace {

// What the web view shows before a page's own style: the usual display of
// each element, the margins of paragraphs, headings and lists, links, and
// the look of form controls.
constexpr const char* kUserAgentStyle = R"(
html, body, div, p, form, fieldset, legend, address, blockquote, center, dl, dt, dd, ol, ul, menu, dir,
h1, h2, h3, h4, h5, h6, pre, hr, header, footer, nav, section, article, aside, main, figure, figcaption,
details, summary { display: block; }
head, title, meta, link, base, style, script, noscript, template, datalist, option, optgroup,
input[type=hidden], [hidden] { display: none; }
li { display: list-item; }
body { margin: 8px; }
p, blockquote, dl, figure { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
ul, ol, menu, dir { margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
li ul, li ol { margin-top: 0; margin-bottom: 0; }
h1 { font-size: 2em; margin-top: 0.67em; margin-bottom: 0.67em; }
h2 { font-size: 1.5em; margin-top: 0.83em; margin-bottom: 0.83em; }
h3 { font-size: 1.17em; margin-top: 1em; margin-bottom: 1em; }
h4 { margin-top: 1.33em; margin-bottom: 1.33em; }
h5 { font-size: 0.83em; margin-top: 1.67em; margin-bottom: 1.67em; }
h6 { font-size: 0.67em; margin-top: 2.33em; margin-bottom: 2.33em; }
h1, h2, h3, h4, h5, h6, b, strong, th { font-weight: bold; }
i, em, cite, var, address, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
pre, code, kbd, samp, tt { font-family: monospace; }
pre { white-space: pre; margin-top: 1em; margin-bottom: 1em; }
center { text-align: center; }
a[href] { color: #0000EE; text-decoration: underline; }
hr { border: 1px solid #C0C0C0; margin-top: 0.5em; margin-bottom: 0.5em; }
img { display: inline-block; }
table { display: table; border-spacing: 2px; border-collapse: separate; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
th { text-align: center; }
caption { display: table-caption; text-align: center; }
input, textarea, select, button { display: inline-block; font-size: 13px; font-weight: normal; color: #000000;
  text-align: left; text-decoration: none; text-indent: 0; }
input, textarea, select { border: 1px solid #A9A9A9; padding: 2px; background-color: #FFFFFF; }
input[type=submit], input[type=button], input[type=reset], button { border: 1px solid #A9A9A9; padding: 1px 6px;
  background-color: #EFEFEF; text-align: center; box-sizing: border-box; }
input[type=checkbox], input[type=radio] { border: 1px solid #767676; padding: 0; margin: 3px 3px 3px 4px;
  box-sizing: border-box; }
input[type=radio] { border-radius: 7px; }
)";

// One engine context with the style sheet above serves all pages. It is built on the first call
// and nothing deletes it, so a page that goes during program exit still finds it.
litehtml::context& engineContext() {
    static litehtml::context* context = [] {
        auto* c = new litehtml::context;
        c->load_master_stylesheet(kUserAgentStyle);
        return c;
    }();
    return *context;
}

// Page coordinates are whole points of a sane size; NaN counts as 0.
int points(double v) {
    constexpr double kLimit = 1e6;
    return std::isnan(v) ? 0 : static_cast<int>(std::clamp(v, -kLimit, kLimit));
}

Color colorOf(const litehtml::web_color& c) { return Color(c.red / 255.0, c.green / 255.0, c.blue / 255.0, c.alpha / 255.0); }

Rect rectOf(const litehtml::position& p) { return Rect(p.x, p.y, p.width, p.height); }

bool sameColor(const litehtml::web_color& a, const litehtml::web_color& b) {
    return a.red == b.red && a.green == b.green && a.blue == b.blue && a.alpha == b.alpha;
}

bool drawn(const litehtml::border& b) {
    return b.width > 0 && b.style != litehtml::border_style_none && b.style != litehtml::border_style_hidden;
}

bool isForm(const litehtml::element& el) { return std::string_view(el.get_tagName()) == "form"; }

}  // namespace

// Creating the document already calls back into this object for elements, fonts and pictures, so
// baseURL_ has to be set in the initialiser list. The controls are numbered afterwards, since that
// walks the finished tree.
HtmlPageContainer::HtmlPageContainer(const std::string& html, std::string baseURL) : baseURL_(std::move(baseURL)) {
    document_ = litehtml::document::createFromUTF8(html.c_str(), this, &engineContext());
    numberControls();
}

HtmlPageContainer::~HtmlPageContainer() {
    // The document gives its fonts back to this container as it goes.
    document_.reset();
}

// Gives each form control its place in the form model: the n-th form of the
// page and the k-th field of it, as the form model counts them (forms do not
// nest; controls outside forms have none).
void HtmlPageContainer::numberControls() {
    if (!document_ || !document_->root()) return;
    size_t forms = 0;
    std::optional<size_t> form;
    size_t fields = 0;
    // Walks the tree in page order; the lambda takes itself as self because it has no name to
    // recurse by. A form inside a form opens nothing, so its controls go on in the outer one's
    // count: a form with one input and a nested form with another gives slots {0, 0} and {0, 1},
    // and the next form outside starts at {1, 0}.
    auto visit = [&](auto&& self, const litehtml::element::ptr& el) -> void {
        bool opens = !form && isForm(*el);
        if (opens) {
            form = forms++;
            fields = 0;
        }
        if (auto control = std::dynamic_pointer_cast<HtmlFormControl>(el); control && form) {
            control->setSlot({*form, fields++});
        }
        for (size_t i = 0; i < el->get_children_count(); ++i) self(self, el->get_child(static_cast<int>(i)));
        if (opens) form.reset();
    };
    visit(visit, document_->root());
}

// Lays the page out for a viewport, doing nothing when it is the size last used; a change of field
// values alone therefore causes no new layout. The form model is borrowed for the call: the
// controls read it through fieldFor, and afterwards forms_ goes back to null so that no pointer to
// it is left behind.
void HtmlPageContainer::layout(Size viewport, const HtmlDocument& forms) {
    if (!document_) return;
    if (laidOut_ && *laidOut_ == viewport) return;
    // Must be set before media_changed, which asks get_media_features for it.
    viewport_ = viewport;
    forms_ = &forms;
    document_->media_changed();
    document_->render(std::max(1, points(std::floor(viewport.width))));
    forms_ = nullptr;
    laidOut_ = viewport;
}

Size HtmlPageContainer::contentSize() const {
    if (!document_ || !laidOut_) return {};
    return {std::max(viewport_.width, static_cast<double>(document_->width())),
            static_cast<double>(document_->height())};
}

// Draws the page with rect as the engine's clip. The context's address travels through the engine
// as hdc and comes back in the drawing callbacks, where contextOf turns it into a reference again.
// drawing_ and forms_ are borrowed for the call and must be cleared at its end, as they point at
// the caller's objects.
void HtmlPageContainer::draw(DrawingContext& context, const Rect& rect, const HtmlDocument& forms) {
    if (!document_ || !laidOut_) return;
    drawing_ = &context;
    forms_ = &forms;
    clips_.clear();
    // The origin is rounded down and the size up, and the extra 1 covers what the origin lost: x
    // 10.9 with width 20 ends at 30.9, but 10 + 20 ends at 30; with the extra point it is 31.
    litehtml::position clip(points(std::floor(rect.x())), points(std::floor(rect.y())), points(std::ceil(rect.width())) + 1,
                            points(std::ceil(rect.height())) + 1);
    document_->draw(reinterpret_cast<litehtml::uint_ptr>(&context), 0, 0, &clip);
    // The last run of words may still be pending here. It has to go out before drawing_ is
    // cleared, because flushText does nothing without a context.
    flushText();
    drawing_ = nullptr;
    forms_ = nullptr;
}

DrawingContext& HtmlPageContainer::contextOf(litehtml::uint_ptr hdc) const { return *reinterpret_cast<DrawingContext*>(hdc); }

// Saves the state and applies the clips in force, outermost first, then the extra one. Each caller
// ends with restoreGState; a missing one would leave these clips on for whatever is drawn next.
void HtmlPageContainer::beginClipped(DrawingContext& context, const std::optional<Rect>& extra) {
    context.saveGState();
    for (const auto& clip : clips_) context.clipToRect(clip);
    if (extra) context.clipToRect(*extra);
}

// --- form controls

const HtmlDocument::Field* HtmlPageContainer::fieldFor(const HtmlFormControl& control) const {
    const auto& slot = control.slot();
    if (!forms_ || !slot || slot->form >= forms_->forms().size()) return nullptr;
    const auto& fields = forms_->forms()[slot->form].fields;
    if (slot->field >= fields.size()) return nullptr;
    const HtmlDocument::Field& field = fields[slot->field];
    // The form model and the page engine parse the markup separately, so their counts may drift
    // apart. Comparing tag and name turns a slot that points at a select named city, asked for by
    // an input named user, into null, and the control then falls back to its markup.
    if (field.tag != control.get_tagName() || field.name != control.get_attr("name", "")) return nullptr;
    return &field;
}

void HtmlPageContainer::drawTextInBox(litehtml::uint_ptr hdc, const std::string& text, litehtml::uint_ptr font,
                                      const litehtml::web_color& color, const litehtml::position& box, TextLayout layout) {
    if (text.empty() || box.width <= 0 || box.height <= 0) return;
    // Words drawn earlier must reach the context before this box, or they would land on top of it.
    flushText();
    DrawingContext& context = contextOf(hdc);
    Font f = fontFor(font);
    Rect area = rectOf(box);
    beginClipped(context, area);
    context.setFillColor(colorOf(color));
    if (layout == TextLayout::Wrapped) {
        context.drawTextInRect(text, area, f, LineBreakMode::WordWrap, TextAlignment::Left);
    } else {
        // One line, centred in the box's height; a long one runs on under the clip.
        double width = std::max(area.width(), std::ceil(TextMetrics::lineWidth(text, f)));
        double x = layout == TextLayout::Centred ? area.midX() - width / 2 : area.x();
        Rect line(x, area.midY() - f.lineHeight() / 2, width, std::ceil(f.lineHeight()));
        context.drawTextInRect(text, line, f, LineBreakMode::Clip,
                               layout == TextLayout::Centred ? TextAlignment::Center : TextAlignment::Left);
    }
    context.restoreGState();
}

void HtmlPageContainer::fillBox(litehtml::uint_ptr hdc, const litehtml::position& box, const litehtml::web_color& color,
                                int radius) {
    if (box.width <= 0 || box.height <= 0 || color.alpha == 0) return;
    flushText();
    DrawingContext& context = contextOf(hdc);
    beginClipped(context);
    context.setFillColor(colorOf(color));
    context.beginPath();
    context.addRoundedRectToPath(rectOf(box), radius);
    context.fillPath();
    context.restoreGState();
}

// --- fonts and text

Font HtmlPageContainer::fontFor(litehtml::uint_ptr handle) const {
    // Handles are places in fonts_ plus one, so 0 stands for no font. That and unknown handles get
    // the 16-point system font.
    if (handle == 0 || handle > fonts_.size()) return Font::systemFontOfSize(16);
    return fonts_[handle - 1].font;
}

litehtml::uint_ptr HtmlPageContainer::create_font(const litehtml::tchar_t*, int size, int weight,
                                                   litehtml::font_style italic, unsigned int decoration,
                                                   litehtml::font_metrics* fm) {
    // Sizes beyond a thousand points draw at a thousand.
    double em = size > 0 ? std::min(size, 1000) : get_default_font_size();
    FontEntry entry;
    entry.font = weight >= 600 ? Font::boldSystemFontOfSize(em) : Font::systemFontOfSize(em);
    entry.decoration = decoration;
    // The line is the font's line height; the baseline sits where the drawn
    // glyphs put it, near 0.95 em below the line's top.
    int height = static_cast<int>(std::ceil(entry.font.lineHeight()));
    // At 16 points the ascent is 15.2, rounded to 15, and the x-height 8.32, rounded to 8. The
    // descent is what the height leaves, so ascent and descent add up to the line height.
    entry.ascent = static_cast<int>(std::lround(em * 0.95));
    entry.xHeight = static_cast<int>(std::lround(em * 0.52));
    if (fm) {
        fm->height = height;
        fm->ascent = entry.ascent;
        fm->descent = height - entry.ascent;
        fm->x_height = entry.xHeight;
        // Spaces of decorated or italic text are drawn as text, which carries an underline across
        // the gaps between words; other spaces are left out, and draw_text puts them back from the
        // gap.
        fm->draw_spaces = italic == litehtml::fontStyleItalic || decoration != 0;
    }
    fonts_.push_back(entry);
    return fonts_.size();
}

void HtmlPageContainer::delete_font(litehtml::uint_ptr) {
    // Fonts are plain values kept until the page goes.
}

int HtmlPageContainer::text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) {
    return points(std::ceil(TextMetrics::lineWidth(text ? text : "", fontFor(hFont))));
}

// Holds words back and joins neighbours into one run, which flushText then draws in one go. A word
// joins when font, colour, line position and height agree and it follows closely; otherwise the
// pending run is drawn and the word starts a new one. Whatever paints something else or changes
// the clips must call flushText first, or the held words would come out in the wrong order or
// under the wrong clip.
void HtmlPageContainer::draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                                  litehtml::web_color color, const litehtml::position& pos) {
    if (!text || !*text) return;
    drawing_ = &contextOf(hdc);
    if (pending_ && pending_->font == hFont && sameColor(pending_->color, color) && pending_->pos.y == pos.y &&
        pending_->pos.height == pos.height) {
        // The next word on the same line: right after the last one, or one
        // undrawn space after it.
        int gap = pos.x - (pending_->pos.x + pending_->pos.width);
        int space = text_width(" ", hFont);
        // With a space 4 wide, a run from 10 with width 30 ends at 40, and a word at 44 leaves a
        // gap of 4, within 0 to 5, so it joins. A negative gap means the text steps back, a larger
        // one that it jumps ahead, and both start a new run at their own position.
        if (gap >= 0 && gap <= space + 1) {
            // Gaps under half a space count as rounding and add no blank: with a space of 4, a gap
            // of 1 adds none and a gap of 2 adds one.
            if (gap > 0 && gap * 2 >= space) pending_->text += ' ';
            pending_->text += text;
            pending_->pos.width = pos.x + pos.width - pending_->pos.x;
            return;
        }
    }
    flushText();
    pending_ = PendingText{text, hFont, color, pos};
}

void HtmlPageContainer::flushText() {
    if (!pending_ || !drawing_) return;
    PendingText run = std::move(*pending_);
    pending_.reset();
    DrawingContext& context = *drawing_;
    Font font = fontFor(run.font);
    unsigned decoration = run.font > 0 && run.font <= fonts_.size() ? fonts_[run.font - 1].decoration : 0;
    int ascent = run.font > 0 && run.font <= fonts_.size() ? fonts_[run.font - 1].ascent : 0;
    int xHeight = run.font > 0 && run.font <= fonts_.size() ? fonts_[run.font - 1].xHeight : 0;
    beginClipped(context);
    context.setFillColor(colorOf(run.color));
    // The joined text may measure wider than the span the engine gave its words, and the Clip mode
    // would then cut off the end. The decorations below keep to the engine's width.
    double width = std::max(static_cast<double>(run.pos.width), std::ceil(TextMetrics::lineWidth(run.text, font)));
    double height = std::max(static_cast<double>(run.pos.height), std::ceil(font.lineHeight()));
    context.drawTextInRect(run.text, Rect(run.pos.x, run.pos.y, width, height), font, LineBreakMode::Clip,
                           TextAlignment::Left);
    double thickness = std::max(1.0, std::round(font.pointSize() / 14));
    if (decoration & litehtml::font_decoration_underline) {
        context.fillRect(Rect(run.pos.x, run.pos.y + ascent + 1, run.pos.width, thickness));
    }
    if (decoration & litehtml::font_decoration_linethrough) {
        context.fillRect(Rect(run.pos.x, run.pos.y + ascent - xHeight / 2.0, run.pos.width, thickness));
    }
    if (decoration & litehtml::font_decoration_overline) {
        context.fillRect(Rect(run.pos.x, run.pos.y, run.pos.width, thickness));
    }
    context.restoreGState();
}

int HtmlPageContainer::pt_to_px(int pt) const { return points(std::round(pt * 96.0 / 72.0)); }
int HtmlPageContainer::get_default_font_size() const { return 16; }
const litehtml::tchar_t* HtmlPageContainer::get_default_font_name() const { return "sans-serif"; }

void HtmlPageContainer::transform_text(litehtml::tstring& text, litehtml::text_transform tt) {
    bool start = true;
    for (char& c : text) {
        // Bytes of UTF-8 text may be negative as char, and toupper, tolower and isspace are
        // undefined for such values.
        auto u = static_cast<unsigned char>(c);
        if (tt == litehtml::text_transform_uppercase || (tt == litehtml::text_transform_capitalize && start)) {
            c = static_cast<char>(std::toupper(u));
        } else if (tt == litehtml::text_transform_lowercase) {
            c = static_cast<char>(std::tolower(u));
        }
        start = std::isspace(u) != 0;
    }
}

// --- pictures

std::shared_ptr<Image> HtmlPageContainer::imageFor(const std::string& src, const std::string& baseurl) {
    if (src.empty()) return nullptr;
    std::string address = WebView::resolveURL(baseurl.empty() ? baseURL_ : baseurl, src);
    // Pictures are cached under their resolved address, and a null result is kept too, so a
    // picture that could not be read is not looked for again at each draw.
    auto it = images_.find(address);
    if (it != images_.end()) return it->second;
    std::shared_ptr<Image> image;
    std::string path = URLRequest::requestWithURL(address).filePath();
    if (!path.empty()) {
        // Only what lies in the bundle, after "..", links and the like are resolved.
        std::error_code ec;
        auto file = std::filesystem::weakly_canonical(path, ec);
        auto bundle = std::filesystem::weakly_canonical(Paths::resources(), ec);
        auto rel = file.lexically_relative(bundle);
        // The comparison goes by path parts. With the bundle at /app/res, /app/res/img/a.png is
        // img/a.png and passes, while /app/res2/a.png is ../res2/a.png and is turned down, which a
        // plain test of the string's beginning would not do.
        if (!ec && !rel.empty() && *rel.begin() != ".." && std::filesystem::is_regular_file(file, ec)) {
            if (auto bytes = Files::read(file)) image = Image::fromData(*bytes);
        }
    }
    images_[address] = image;
    return image;
}

void HtmlPageContainer::load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool) {
    imageFor(src ? src : "", baseurl ? baseurl : "");
}

void HtmlPageContainer::get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl,
                                       litehtml::size& sz) {
    auto image = imageFor(src ? src : "", baseurl ? baseurl : "");
    sz.width = image ? points(std::round(image->size().width)) : 0;
    sz.height = image ? points(std::round(image->size().height)) : 0;
}

// --- backgrounds, borders, markers

void HtmlPageContainer::draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) {
    flushText();
    DrawingContext& context = contextOf(hdc);
    Rect clip = rectOf(bg.clip_box);
    if (bg.is_root) {
        // The root's background is the canvas's: all of the viewport and the page.
        Size page = contentSize();
        clip = Rect(0, 0, std::max(viewport_.width, page.width), std::max(viewport_.height, page.height));
    }
    beginClipped(context, clip);
    if (bg.color.alpha > 0) {
        context.setFillColor(colorOf(bg.color));
        context.beginPath();
        context.addRoundedRectToPath(bg.is_root ? clip : rectOf(bg.border_box), bg.is_root ? 0 : bg.border_radius.top_left_x);
        context.fillPath();
    }
    auto image = imageFor(bg.image, bg.baseurl);
    double w = bg.image_size.width, h = bg.image_size.height;
    if (image && w >= 1 && h >= 1) {
        bool alongX = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_x;
        bool alongY = bg.repeat == litehtml::background_repeat_repeat || bg.repeat == litehtml::background_repeat_repeat_y;
        double x0 = bg.position_x, y0 = bg.position_y;
        // Moves the start back or forth by whole tiles to the last one at or before the clip's
        // edge. With tiles 20 wide and an edge at 0, a start of 30 moves by 2 tiles to -10, and
        // -50 moves by -2 tiles to -10 as well.
        if (alongX) x0 -= std::ceil((x0 - clip.minX()) / w) * w;
        if (alongY) y0 -= std::ceil((y0 - clip.minY()) / h) * h;
        // An end 1 past the start makes the loop run once on an axis without repeat, as w and h
        // are at least 1.
        double x1 = alongX ? clip.maxX() : x0 + 1, y1 = alongY ? clip.maxY() : y0 + 1;
        // A tiny picture over a large box is drawn a bounded number of times.
        constexpr int kMaxTiles = 4096;
        int tiles = 0;
        for (double y = y0; y < y1 && tiles < kMaxTiles; y += h) {
            for (double x = x0; x < x1 && tiles < kMaxTiles; x += w, ++tiles) context.drawImageInRect(*image, Rect(x, y, w, h));
        }
    }
    context.restoreGState();
}

void HtmlPageContainer::draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders,
                                     const litehtml::position& draw_pos, bool) {
    const litehtml::border& l = borders.left;
    const litehtml::border& t = borders.top;
    const litehtml::border& r = borders.right;
    const litehtml::border& b = borders.bottom;
    if (!drawn(l) && !drawn(t) && !drawn(r) && !drawn(b)) return;
    flushText();
    DrawingContext& context = contextOf(hdc);
    beginClipped(context);
    Rect box = rectOf(draw_pos);
    auto alike = [&](const litehtml::border& o) { return drawn(o) && o.width == t.width && sameColor(o.color, t.color); };
    int radius = borders.radius.top_left_x;
    if (radius > 0 && alike(l) && alike(r) && alike(b) && drawn(t)) {
        // A stroke lies half on each side of its path, so the path is moved in by half the width.
        // For a box 100 wide with a border of 2 it runs from 1 to 99, and a radius of 7 becomes 6,
        // keeping the outer edge on the box.
        double half = t.width / 2.0;
        context.setStrokeColor(colorOf(t.color));
        context.setLineWidth(t.width);
        context.beginPath();
        context.addRoundedRectToPath(Rect(box.x() + half, box.y() + half, box.width() - t.width, box.height() - t.width),
                                     std::max(0.0, radius - half));
        context.strokePath();
    } else {
        auto side = [&](const litehtml::border& border, const Rect& strip) {
            if (!drawn(border) || strip.isEmpty()) return;
            context.setFillColor(colorOf(border.color));
            context.fillRect(strip);
        };
        // Top and bottom run the full width, and the left and right strips fit between them, so
        // translucent colours are not laid twice in the corners. In a box 50 high with borders of
        // 1 the sides start 1 down and are 48 high. A top or bottom that is not drawn takes no
        // room here.
        double tw = drawn(t) ? t.width : 0, bw = drawn(b) ? b.width : 0;
        side(t, Rect(box.x(), box.y(), box.width(), t.width));
        side(b, Rect(box.x(), box.maxY() - b.width, box.width(), b.width));
        side(l, Rect(box.x(), box.y() + tw, l.width, box.height() - tw - bw));
        side(r, Rect(box.maxX() - r.width, box.y() + tw, r.width, box.height() - tw - bw));
    }
    context.restoreGState();
}

void HtmlPageContainer::draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) {
    flushText();
    DrawingContext& context = contextOf(hdc);
    Rect box = rectOf(marker.pos);
    if (!marker.image.empty()) {
        if (auto image = imageFor(marker.image, marker.baseurl ? marker.baseurl : "")) {
            beginClipped(context);
            context.drawImageInRect(*image, box);
            context.restoreGState();
        }
        return;
    }
    switch (marker.marker_type) {
    case litehtml::list_style_type_none: return;
    case litehtml::list_style_type_disc:
    case litehtml::list_style_type_circle:
    case litehtml::list_style_type_square: {
        beginClipped(context);
        context.setFillColor(colorOf(marker.color));
        context.setStrokeColor(colorOf(marker.color));
        context.beginPath();
        context.addRoundedRectToPath(box, marker.marker_type == litehtml::list_style_type_square ? 0 : box.width() / 2);
        if (marker.marker_type == litehtml::list_style_type_circle) {
            context.strokePath();
        } else {
            context.fillPath();
        }
        context.restoreGState();
        return;
    }
    default: {
        // Numbered lists: the number and a dot, ending before the item.
        std::string text = std::to_string(std::max(0, marker.index)) + ".";
        Font font = fontFor(marker.font);
        double width = std::ceil(TextMetrics::lineWidth(text, font));
        beginClipped(context);
        context.setFillColor(colorOf(marker.color));
        // The text ends a third of the font size before the marker box: with the box at 40, a
        // 15-point font and a text 18 wide, it starts at 40 - 18 - 5 = 17 and ends at 35.
        context.drawTextInRect(text, Rect(box.x() - width - font.pointSize() / 3, box.y(), width, std::ceil(font.lineHeight())),
                               font, LineBreakMode::Clip, TextAlignment::Right);
        context.restoreGState();
        return;
    }
    }
}

// --- clips

void HtmlPageContainer::set_clip(const litehtml::position& pos, const litehtml::border_radiuses&, bool valid_x,
                                 bool valid_y) {
    // The pending words were drawn under the clips in force so far, and flushText reads clips_
    // when it paints, so they have to go first.
    flushText();
    constexpr double kFar = 1e7;
    Rect clip = rectOf(pos);
    if (!valid_x) clip = Rect(-kFar, clip.y(), 2 * kFar, clip.height());
    if (!valid_y) clip = Rect(clip.x(), -kFar, clip.width(), 2 * kFar);
    clips_.push_back(clip);
}

void HtmlPageContainer::del_clip() {
    // Words pending from inside the clip must be painted while it is still on the stack.
    flushText();
    if (!clips_.empty()) clips_.pop_back();
}

// --- the page's surroundings

void HtmlPageContainer::get_client_rect(litehtml::position& client) const {
    client = litehtml::position(0, 0, points(viewport_.width), points(viewport_.height));
}

void HtmlPageContainer::get_media_features(litehtml::media_features& media) const {
    media.type = litehtml::media_type_screen;
    media.width = points(viewport_.width);
    media.height = points(viewport_.height);
    Rect screen = Screen::bounds();
    media.device_width = points(screen.width());
    media.device_height = points(screen.height());
    media.color = 8;
    media.color_index = 0;
    media.monochrome = 0;
    // 96 dots per inch is scale 1, so a screen of scale 2 reports 192.
    media.resolution = points(std::round(96 * Screen::scale()));
}

void HtmlPageContainer::get_language(litehtml::tstring& language, litehtml::tstring& culture) const {
    language = "zh";
    culture = "zh-CN";
}

std::shared_ptr<litehtml::element> HtmlPageContainer::create_element(const litehtml::tchar_t* tag_name,
                                                                     const litehtml::string_map&,
                                                                     const std::shared_ptr<litehtml::document>& doc) {
    std::string_view tag = tag_name ? tag_name : "";
    // These three tags become controls that hold a reference to this container. Null leaves the
    // other tags to the engine, button among them, whose content is laid out as ordinary children.
    if (tag == "input" || tag == "textarea" || tag == "select") return std::make_shared<HtmlFormControl>(doc, *this);
    return nullptr;
}

// The title, links, cursors and anchors are the web view's business (it reads
// them from its form model); linked style sheets are not loaded.
void HtmlPageContainer::set_caption(const litehtml::tchar_t*) {}
void HtmlPageContainer::set_base_url(const litehtml::tchar_t* base_url) {
    // A relative base is resolved against the present one, and an empty one changes nothing;
    // imageFor uses the result for pictures that bring no base of their own.
    if (base_url && *base_url) baseURL_ = WebView::resolveURL(baseURL_, base_url);
}
void HtmlPageContainer::link(const std::shared_ptr<litehtml::document>&, const litehtml::element::ptr&) {}
void HtmlPageContainer::on_anchor_click(const litehtml::tchar_t*, const litehtml::element::ptr&) {}
void HtmlPageContainer::set_cursor(const litehtml::tchar_t*) {}
void HtmlPageContainer::import_css(litehtml::tstring&, const litehtml::tstring&, litehtml::tstring&) {}

}  // namespace platform
