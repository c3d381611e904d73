// Drawing with cairo; text glyphs with pango into the places TextMetrics gives.
#include "platform/ui/CairoDrawingContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

#include "platform/image/Image.h"

namespace platform {

namespace {

// The families a font draws with: its own (when named), the condensed sans
// standing in for the system font, then the CJK font for what they lack.
std::string familiesOf(const Font& font) {
    static const std::string kFallback = "DejaVu Sans Condensed,WenQuanYi Micro Hei,sans-serif";
    const std::string& name = font.fontName();
    // Any name that begins with Helvetica, or no name at all, draws with the fallback list alone.
    if (name.rfind("Helvetica", 0) == 0 || name.empty()) return kFallback;
    // Cuts the style suffix: "Georgia-Bold" becomes "Georgia". Without a hyphen find returns npos
    // and the whole name stays. The weight is set apart, in describeFont.
    std::string family = name.substr(0, name.find('-'));
    return family + "," + kFallback;
}

// The caller owns the result and must free it.
PangoFontDescription* describeFont(const Font& font) {
    PangoFontDescription* desc = pango_font_description_new();
    pango_font_description_set_family(desc, familiesOf(font).c_str());
    pango_font_description_set_weight(desc, font.isBold() ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    // An absolute size is in device units times PANGO_SCALE, so the font map's resolution does not
    // alter it. The floor of 1 keeps zero and negative sizes out.
    pango_font_description_set_absolute_size(desc, std::max(1.0, font.pointSize()) * PANGO_SCALE);
    return desc;
}

// A pango layout of one line of text in the font, for the cairo context.
struct LineLayout {
    LineLayout(cairo_t* cr, const std::string& text, const Font& font, double spacing) {
        layout = pango_cairo_create_layout(cr);
        cairo_font_options_t* options = cairo_font_options_create();
        // Unrounded metrics keep glyph advances fractional, so widths are not snapped to whole
        // pixels.
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_SLIGHT);
        pango_cairo_context_set_font_options(pango_layout_get_context(layout), options);
        cairo_font_options_destroy(options);
        // The layout caches what it derived from its context, so it must be told that the font
        // options changed.
        pango_layout_context_changed(layout);
        PangoFontDescription* desc = describeFont(font);
        pango_layout_set_font_description(layout, desc);
        // The layout took its own copy, so this one can go.
        pango_font_description_free(desc);
        if (spacing != 0) {
            PangoAttrList* attrs = pango_attr_list_new();
            // The list takes over the attribute, which must not be freed here. Spacing is in Pango
            // units, cut to a whole number: 0.5 becomes 512.
            pango_attr_list_insert(attrs, pango_attr_letter_spacing_new(static_cast<int>(spacing * PANGO_SCALE)));
            pango_layout_set_attributes(layout, attrs);
            pango_attr_list_unref(attrs);
        }
        // Keeps line separators in the text from starting a new paragraph, so the layout stays one
        // line.
        pango_layout_set_single_paragraph_mode(layout, TRUE);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
    }
    ~LineLayout() { g_object_unref(layout); }
    // The destructor drops the one reference held, so a copy would drop it twice.
    LineLayout(const LineLayout&) = delete;
    LineLayout& operator=(const LineLayout&) = delete;

    double width() const {
        PangoRectangle logical;
        // The logical box, unlike the ink box, counts the advance of spaces and the font's full
        // line height.
        pango_layout_get_extents(layout, nullptr, &logical);
        return static_cast<double>(logical.width) / PANGO_SCALE;
    }
    double height() const {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        return static_cast<double>(logical.height) / PANGO_SCALE;
    }
    double baseline() const { return static_cast<double>(pango_layout_get_baseline(layout)) / PANGO_SCALE; }

    PangoLayout* layout;
};

uint8_t premultiply(uint8_t c, uint8_t a) { return static_cast<uint8_t>((c * a + 127) / 255); }

}  // namespace

// --- the cache of converted pictures

CairoDrawingContext::SurfaceCache::~SurfaceCache() { clear(); }

// The cache holds one reference per surface and drops it here. Pointers handed out by surfaceFor
// are borrowed and must not be used after this.
void CairoDrawingContext::SurfaceCache::clear() {
    for (auto& [bitmap, surface] : entries_) cairo_surface_destroy(surface);
    entries_.clear();
}

// Converts a bitmap once and returns the same surface on later calls. The key is the bitmap's
// address, not its pixels. The cache keeps ownership, so callers must not destroy the result, and
// they must expect null for an empty bitmap or a failed creation.
cairo_surface_t* CairoDrawingContext::SurfaceCache::surfaceFor(const Image& image) {
    const Bitmap& bitmap = image.bitmap();
    if (bitmap.isEmpty()) return nullptr;
    auto it = entries_.find(&bitmap);
    if (it != entries_.end()) return it->second;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, bitmap.width(), bitmap.height());
    // On failure cairo returns an error surface rather than null, and it still has to be
    // destroyed. Nothing is stored, so the next call tries again.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // Direct pixel access needs a flush before it and mark_dirty after it, or cairo may work with
    // stale contents.
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const uint8_t* src = bitmap.rgba().data();
    for (int y = 0; y < bitmap.height(); ++y) {
        // Rows are found by the stride, which may be larger than four bytes per pixel. The source
        // has no such gap: src simply runs on from row to row.
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < bitmap.width(); ++x, src += 4) {
            uint8_t a = src[3];
            // ARGB32 is a native-endian 32-bit word with alpha on top and colours premultiplied.
            // Building it by shifts gives the right byte order on any machine.
            row[x] = (uint32_t{a} << 24) | (uint32_t{premultiply(src[0], a)} << 16) |
                     (uint32_t{premultiply(src[1], a)} << 8) | premultiply(src[2], a);
        }
    }
    cairo_surface_mark_dirty(surface);
    entries_[&bitmap] = surface;
    return surface;
}

// --- state

CairoDrawingContext::CairoDrawingContext(cairo_t* cr, SurfaceCache& cache) : cr_(cr), cache_(cache) {
    // Matched by the restore in the destructor, so the caller gets its cairo state back. The line
    // width is set after the save for that reason.
    cairo_save(cr_);
    cairo_set_line_width(cr_, 1);
    cairo_new_path(cr_);
}

CairoDrawingContext::~CairoDrawingContext() {
    while (!saved_.empty()) restoreGState();
    // Saves left open were unwound first; otherwise this would undo one of them and not the
    // constructor's.
    cairo_restore(cr_);
}

void CairoDrawingContext::saveGState() {
    // Two stacks move in step: state_ holds the colours and text settings, while cairo holds the
    // clip, matrix and line width.
    saved_.push_back(state_);
    cairo_save(cr_);
}

void CairoDrawingContext::restoreGState() {
    // A restore without a save is ignored. Passed on to cairo, it would use up the constructor's
    // save.
    if (saved_.empty()) return;
    state_ = saved_.back();
    saved_.pop_back();
    cairo_restore(cr_);  // the path is no part of the state, in cairo as on the phone
}

// Colours are only remembered here. Cairo has a single source for fills and strokes, so setSource
// installs the right one just before each drawing.
void CairoDrawingContext::setFillColor(const Color& color) { state_.fill = color; }
void CairoDrawingContext::setStrokeColor(const Color& color) { state_.stroke = color; }
void CairoDrawingContext::setLineWidth(double width) { cairo_set_line_width(cr_, std::max(0.0, width)); }

// The new clip is the overlap with the current one, so it can only shrink until restoreGState.
// cairo_clip uses up the current path, so a path being built is copied first and appended again
// afterwards.
void CairoDrawingContext::clipToRect(const Rect& rect) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_clip(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

// Makes the colour, or its pattern image as a repeating tile, cairo's source. A pattern image that
// yields no surface paints as transparent.
void CairoDrawingContext::setSource(const Color& color) {
    if (const auto& image = color.patternImage()) {
        cairo_surface_t* surface = cache_.surfaceFor(*image);
        if (surface) {
            cairo_pattern_t* pattern = cairo_pattern_create_for_surface(surface);
            cairo_pattern_set_extend(pattern, CAIRO_EXTEND_REPEAT);
            cairo_matrix_t m;
            // A pattern matrix maps user space to pattern space, hence scale and not its inverse.
            // At scale 2, point 10 reads pixel 20, so a tile 40 pixels wide repeats every 20
            // points.
            cairo_matrix_init_scale(&m, image->scale(), image->scale());
            cairo_pattern_set_matrix(pattern, &m);
            cairo_set_source(cr_, pattern);
            // The context holds its own reference to the pattern, so only ours is dropped.
            cairo_pattern_destroy(pattern);
            return;
        }
        cairo_set_source_rgba(cr_, 0, 0, 0, 0);
        return;
    }
    cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(), color.alpha());
}

// cairo_fill uses up the current path; callers that must keep it copy it first.
void CairoDrawingContext::fillColor(const Color& color) {
    setSource(color);
    cairo_fill(cr_);
}

// --- rectangles (they leave the current path alone)

void CairoDrawingContext::clearRect(const Rect& rect) {
    // The path needs its own copy because cairo_save does not cover it. The save is there for the
    // operator, which would otherwise make later drawing erase too.
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    cairo_new_path(cr_);
    cairo_set_operator(cr_, CAIRO_OPERATOR_CLEAR);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    cairo_fill(cr_);
    cairo_restore(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

void CairoDrawingContext::fillRect(const Rect& rect) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    fillColor(state_.fill);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

// The line is centred on the edges, so half of it falls outside: a rect 10 wide with line width 2
// covers 12.
void CairoDrawingContext::strokeRect(const Rect& rect) {
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_new_path(cr_);
    cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height());
    setSource(state_.stroke);
    cairo_stroke(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

// --- paths

void CairoDrawingContext::beginPath() { cairo_new_path(cr_); }
void CairoDrawingContext::moveToPoint(Point p) { cairo_move_to(cr_, p.x, p.y); }
void CairoDrawingContext::addLineToPoint(Point p) { cairo_line_to(cr_, p.x, p.y); }

// Draws a line towards the corner t1 and rounds it with an arc touching both legs. From (0,0) with
// t1 (10,0), t2 (10,10) and radius 4, the line ends at (6,0) and the arc, centred on (6,4), ends
// at (10,4).
void CairoDrawingContext::addArcToPoint(Point t1, Point t2, double radius) {
    // Without a current point the path starts at t1. The first leg then has length 0, and the
    // check below adds no arc.
    if (!cairo_has_current_point(cr_)) cairo_move_to(cr_, t1.x, t1.y);
    double x0, y0;
    cairo_get_current_point(cr_, &x0, &y0);
    // Unit vectors from the corner towards the current point and towards t2.
    double ax = x0 - t1.x, ay = y0 - t1.y, bx = t2.x - t1.x, by = t2.y - t1.y;
    double la = std::hypot(ax, ay), lb = std::hypot(bx, by);
    // Also keeps the divisions by la and lb below from dividing by zero.
    if (radius <= 0 || la == 0 || lb == 0) {
        cairo_line_to(cr_, t1.x, t1.y);
        return;
    }
    ax /= la, ay /= la, bx /= lb, by /= lb;
    // Rounding can push the dot product slightly past 1 or -1, where acos gives NaN.
    double cosTheta = std::clamp(ax * bx + ay * by, -1.0, 1.0);
    double theta = std::acos(cosTheta);  // the angle at the corner
    if (theta < 1e-9 || std::fabs(theta - M_PI) < 1e-9) {
        // Collinear: no corner to round.
        cairo_line_to(cr_, t1.x, t1.y);
        return;
    }
    // Distance from the corner to both tangent points. In the example the angle is 90 degrees, tan
    // 45 is 1, and d equals the radius, 4.
    double d = radius / std::tan(theta / 2);
    Point start{t1.x + ax * d, t1.y + ay * d}, end{t1.x + bx * d, t1.y + by * d};
    // The sum of the two unit vectors points along the bisector, on which the centre lies. Its
    // length is not 0, as opposite legs have already returned.
    double hx = ax + bx, hy = ay + by, lh = std::hypot(hx, hy);
    double dc = radius / std::sin(theta / 2);
    Point centre{t1.x + hx / lh * dc, t1.y + hy / lh * dc};
    double a0 = std::atan2(start.y - centre.y, start.x - centre.x);
    double a1 = std::atan2(end.y - centre.y, end.x - centre.x);
    // Turning clockwise on the screen (y downwards) runs the angles upwards.
    double turn = (t1.x - x0) * (t2.y - t1.y) - (t1.y - y0) * (t2.x - t1.x);
    cairo_line_to(cr_, start.x, start.y);
    // In the example turn is 10 * 10 - 0 * 0 = 100, so the arc runs upwards from -90 degrees to 0.
    // The wrong direction would draw the other three quarters of the circle.
    if (turn > 0) {
        cairo_arc(cr_, centre.x, centre.y, radius, a0, a1);
    } else {
        cairo_arc_negative(cr_, centre.x, centre.y, radius, a0, a1);
    }
}

void CairoDrawingContext::addRect(const Rect& rect) { cairo_rectangle(cr_, rect.x(), rect.y(), rect.width(), rect.height()); }
void CairoDrawingContext::closePath() { cairo_close_path(cr_); }
// Uses up the path, as strokePath does, so drawing both needs the path built twice.
void CairoDrawingContext::fillPath() { fillColor(state_.fill); }

void CairoDrawingContext::strokePath() {
    setSource(state_.stroke);
    cairo_stroke(cr_);
}

void CairoDrawingContext::addRoundedRect(const Rect& r, double radius) {
    // Limits the radius to half the shorter side so that opposite corners cannot overlap: a rect
    // of 40 by 20 with radius 15 gets 10.
    radius = std::min({radius, r.width() / 2, r.height() / 2});
    if (radius <= 0) {
        cairo_rectangle(cr_, r.x(), r.y(), r.width(), r.height());
        return;
    }
    // Without a new sub-path, cairo would draw a line from the current point to the first arc. The
    // arcs then run from the top right corner, and cairo joins each to the next with a straight
    // side.
    cairo_new_sub_path(cr_);
    cairo_arc(cr_, r.maxX() - radius, r.minY() + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr_, r.maxX() - radius, r.maxY() - radius, radius, 0, M_PI / 2);
    cairo_arc(cr_, r.minX() + radius, r.maxY() - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr_, r.minX() + radius, r.minY() + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr_);
}

// --- images

void CairoDrawingContext::drawImageInRect(const Image& image, const Rect& rect) {
    cairo_surface_t* surface = cache_.surfaceFor(image);
    if (!surface || rect.width() <= 0 || rect.height() <= 0) return;
    const double pw = image.pixelWidth(), ph = image.pixelHeight(), scale = image.scale();
    // A stretchable picture keeps its caps and stretches the one column and
    // row after them; a plain one scales as a whole.
    struct Span {
        double src0, src1, dst0, dst1;
    };
    // Splits one axis into start cap, one stretched point and end cap. With 42 pixels at scale 2,
    // cap 10 and target 50, pixels 0-20 go to 0-10, 20-22 to 10-40 and 22-42 to 40-50.
    auto spans = [&](double cap, double pixels, double target) {
        std::vector<Span> out;
        double capPx = cap * scale, capPt = cap, endPx = pixels - capPx - scale, endPt = endPx / scale;
        // Without a cap, with one too large for the picture, or with a target too short for both
        // ends, the whole axis is scaled as one span.
        if (cap <= 0 || endPx < 0 || capPt + endPt > target) {
            out.push_back({0, pixels, 0, target});
            return out;
        }
        out.push_back({0, capPx, 0, capPt});
        out.push_back({capPx, capPx + scale, capPt, target - endPt});
        out.push_back({pixels - endPx, pixels, target - endPt, target});
        return out;
    };
    auto columns = spans(image.leftCapWidth(), pw, rect.width());
    auto rows = spans(image.topCapHeight(), ph, rect.height());
    cairo_path_t* path = cairo_copy_path(cr_);
    for (const auto& row : rows) {
        for (const auto& col : columns) {
            double sw = col.src1 - col.src0, sh = row.src1 - row.src0;
            double dw = col.dst1 - col.dst0, dh = row.dst1 - row.dst0;
            // Spans may be empty: when both ends exactly fill the target, the middle has no width,
            // and the scale below would be 0.
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            cairo_save(cr_);
            cairo_new_path(cr_);
            // The clip is set in view coordinates, before the translate and scale that make one
            // source pixel cover dw / sw by dh / sh.
            cairo_rectangle(cr_, rect.x() + col.dst0, rect.y() + row.dst0, dw, dh);
            cairo_clip(cr_);
            cairo_translate(cr_, rect.x() + col.dst0, rect.y() + row.dst0);
            cairo_scale(cr_, dw / sw, dh / sh);
            // Each piece on its own, so that its edges never blend with the
            // neighbouring piece's pixels.
            cairo_surface_t* piece = columns.size() == 1 && rows.size() == 1
                                         ? cairo_surface_reference(surface)
                                         : cairo_surface_create_for_rectangle(surface, col.src0, row.src0, sw, sh);
            // Set after the transform, because cairo fixes a source to the matrix in force at that
            // moment. The extend and filter calls must follow, since this installs a new pattern.
            cairo_set_source_surface(cr_, piece, 0, 0);
            // Samples beyond the edge repeat the border pixel; otherwise a scaled piece would fade
            // to transparent at its sides.
            cairo_pattern_set_extend(cairo_get_source(cr_), CAIRO_EXTEND_PAD);
            cairo_pattern_set_filter(cairo_get_source(cr_), CAIRO_FILTER_GOOD);
            cairo_paint(cr_);
            cairo_restore(cr_);
            // Both branches gave us a reference of our own, so this never takes away the cached
            // surface.
            cairo_surface_destroy(piece);
        }
    }
    cairo_new_path(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

// --- text

void CairoDrawingContext::drawLine(const std::string& line, Point origin, double width, const Font& font,
                                   const Color& color) {
    if (line.empty() || width <= 0) return;
    cairo_save(cr_);
    cairo_new_path(cr_);
    LineLayout layout(cr_, line, font, 0);
    double w = layout.width(), h = layout.height();
    // Centres the layout's height in the font's line height: a 16 high layout in an 18 high line
    // starts 1 lower.
    cairo_translate(cr_, origin.x, origin.y + (font.lineHeight() - h) / 2);
    // Text wider than the measured width is squeezed sideways to fit; narrower text is not
    // stretched.
    if (w > width) cairo_scale(cr_, width / w, 1);
    // The matrix has changed since the layout was made, so Pango must adapt to it before drawing.
    pango_cairo_update_layout(cr_, layout.layout);
    setSource(color);
    cairo_move_to(cr_, 0, 0);
    pango_cairo_show_layout(cr_, layout.layout);
    cairo_restore(cr_);
}

Size CairoDrawingContext::drawTextInRect(const std::string& text, const Rect& rect, const Font& font,
                                         LineBreakMode mode, TextAlignment alignment) {
    // TextMetrics does the breaking and measuring, so the drawn lines agree with sizes computed
    // elsewhere from it; Pango only fills in the glyphs.
    auto lines = TextMetrics::linesInRect(text, font, rect.size, mode);
    double y = rect.y();
    for (const auto& line : lines) {
        double w = std::min(TextMetrics::lineWidth(line, font), rect.width());
        double x = rect.x();
        // In a rect 100 wide, a line of 60 moves by 20 when centred and by 40 when right-aligned.
        // Other alignments stay at the left edge.
        if (alignment == TextAlignment::Center) x += (rect.width() - w) / 2;
        if (alignment == TextAlignment::Right) x += rect.width() - w;
        drawLine(line, {x, y}, w, font, state_.fill);
        y += font.lineHeight();
    }
    Size used = TextMetrics::sizeWithFontConstrainedToSize(text, font, rect.size, mode);
    // The width may reach the next whole point but no further: in a rect 80.4 wide the limit is
    // 81.
    used.width = std::min(used.width, std::ceil(rect.width()));
    return used;
}

void CairoDrawingContext::setCharacterSpacing(double spacing) { state_.characterSpacing = spacing; }
void CairoDrawingContext::setTextDrawingMode(TextDrawingMode mode) { state_.textMode = mode; }
void CairoDrawingContext::setTextMatrix(const AffineTransform& matrix) { state_.textMatrix = matrix; }

void CairoDrawingContext::showTextAtPoint(const std::string& text, Point point, const Font& font) {
    if (text.empty() || state_.textMode == TextDrawingMode::Invisible) return;
    // Copied before the transform and appended after the restore, so its coordinates are read and
    // written under the same matrix.
    cairo_path_t* path = cairo_copy_path(cr_);
    cairo_save(cr_);
    cairo_new_path(cr_);
    // Text space is y-up: the text matrix maps it into the view's y-down
    // space, so the identity draws upside down and the flipped matrix upright.
    const AffineTransform& t = state_.textMatrix;
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    // Later calls act on the glyphs first: they are flipped, then go through the text matrix, then
    // move to the point.
    cairo_translate(cr_, point.x, point.y);
    cairo_transform(cr_, &m);
    cairo_scale(cr_, 1, -1);
    LineLayout layout(cr_, text, font, state_.characterSpacing);
    pango_cairo_update_layout(cr_, layout.layout);
    // A layout is placed by its top left corner. Moving it up by the baseline puts the baseline,
    // not the top, on the point.
    cairo_move_to(cr_, 0, -layout.baseline());
    // Outlines instead of painted glyphs, so that the same shape can be filled, stroked or both.
    pango_cairo_layout_path(cr_, layout.layout);
    if (state_.textMode == TextDrawingMode::Fill || state_.textMode == TextDrawingMode::FillStroke) {
        setSource(state_.fill);
        // Preserve keeps the outline for the stroke, which comes second and so lies over the fill.
        cairo_fill_preserve(cr_);
    }
    if (state_.textMode == TextDrawingMode::Stroke || state_.textMode == TextDrawingMode::FillStroke) {
        setSource(state_.stroke);
        // Stroked while the text matrix is still in force, so that matrix scales the line width as
        // well.
        cairo_stroke_preserve(cr_);
    }
    // The preserving calls leave the glyph outline behind, and cairo_restore would not remove it;
    // it would join the caller's path.
    cairo_new_path(cr_);
    cairo_restore(cr_);
    cairo_append_path(cr_, path);
    cairo_path_destroy(path);
}

}  // namespace platform
