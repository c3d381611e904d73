// Drawing the view tree with cairo: each kind's look, then the view's own
// drawRect, then its subviews.
#include "platform/ui/ScreenRenderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/foundation/Files.h"
#include "platform/image/Image.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/ActionSheet.h"
#include "platform/ui/ActivityIndicatorView.h"
#include "platform/ui/AlertView.h"
#include "platform/ui/Application.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/BadgeView.h"
#include "platform/ui/Button.h"
#include "platform/ui/CairoDrawingContext.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ModalPanel.h"
#include "platform/ui/NavigationBar.h"
#include "platform/ui/PageControl.h"
#include "platform/ui/ProgressHUD.h"
#include "platform/ui/SearchBar.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Switch.h"
#include "platform/ui/TableView.h"
#include "platform/ui/TableViewCell.h"
#include "platform/ui/TextView.h"
#include "platform/ui/Window.h"

namespace platform {

namespace {

// A view that fails this test is skipped with its whole subtree, because drawView returns before
// it reaches the subviews. An alpha of exactly 0.01 still counts as visible.
bool shows(const View& v) { return !v.isHidden() && v.alpha() >= 0.01; }

// The four numbers are distances from the edges, not a new size. Width and height stop at zero, so
// a 10-point-wide box inset by 8 on both sides becomes 0 wide instead of -6, while its origin
// still moves by left and top.
Rect inset(const Rect& r, double left, double top, double right, double bottom) {
    return Rect(r.x() + left, r.y() + top, std::max(0.0, r.width() - left - right),
                std::max(0.0, r.height() - top - bottom));
}

// Where a picture of `image` points goes in `box` for the content mode.
Rect placeImage(Size image, const Rect& box, ContentMode mode) {
    // An image without area gives an empty rectangle, which also keeps the divisions below away
    // from zero.
    double w = image.width, h = image.height;
    if (w <= 0 || h <= 0) return {};
    switch (mode) {
    case ContentMode::ScaleToFill:
    case ContentMode::Redraw: return box;
    case ContentMode::ScaleAspectFit:
    case ContentMode::ScaleAspectFill: {
        // Fit takes the smaller ratio and Fill the larger. A 200x100 image in a 100x100 box has
        // ratios 0.5 and 1: Fit gives 100x50 placed 25 points down, Fill gives 200x100 starting 50
        // points left of the box. That overhang is cut only where the view or an ancestor clips.
        double s = mode == ContentMode::ScaleAspectFit ? std::min(box.width() / w, box.height() / h)
                                                       : std::max(box.width() / w, box.height() / h);
        w *= s, h *= s;
        return Rect(box.midX() - w / 2, box.midY() - h / 2, w, h);
    }
    default: break;
    }
    // The remaining modes keep the image at its own size. It starts centred, and the tests below
    // each move one axis to an edge, so a corner mode such as BottomRight matches two of them and
    // a plain centre matches none.
    double x = box.midX() - w / 2, y = box.midY() - h / 2;
    if (mode == ContentMode::Left || mode == ContentMode::TopLeft || mode == ContentMode::BottomLeft) x = box.minX();
    if (mode == ContentMode::Right || mode == ContentMode::TopRight || mode == ContentMode::BottomRight) x = box.maxX() - w;
    if (mode == ContentMode::Top || mode == ContentMode::TopLeft || mode == ContentMode::TopRight) y = box.minY();
    if (mode == ContentMode::Bottom || mode == ContentMode::BottomLeft || mode == ContentMode::BottomRight) y = box.maxY() - h;
    return Rect(x, y, w, h);
}

// One Painter serves one rendering pass over a cairo context it borrows: the caller creates the
// context, keeps it alive for the Painter's lifetime and destroys it afterwards. Coordinates are
// points, since the caller has already applied the scale.
class Painter {
public:
    explicit Painter(cairo_t* cr) : cr_(cr), ctx_(cr, cache_) {}

    void drawView(View& view);
    void drawPanel(ModalPanel& panel, const Rect& screen);

private:
    void drawOwnLook(View& view, const Rect& local);
    void drawDecorationsAbove(View& view);
    void drawText(const std::string& text, const Rect& box, const Font& font, const Color& color,
                  TextAlignment alignment, LineBreakMode mode, bool centreVertically,
                  const std::optional<Color>& shadow = std::nullopt, Size shadowOffset = {});
    // The path is cleared first because cairo keeps the current path outside the state that save
    // and restore cover, so leftovers would be filled too. A radius of 0 is used for plain
    // rectangles.
    void fillRounded(const Rect& r, double radius, const Color& color) {
        cairo_new_path(cr_);
        ctx_.addRoundedRect(r, radius);
        ctx_.fillColor(color);
    }
    // Cairo centres a stroke on its path, so half the width falls outside `r`. Callers that need
    // the line to stay within a box inset the rectangle by half the width first.
    void strokeRounded(const Rect& r, double radius, double width, const Color& color) {
        cairo_new_path(cr_);
        ctx_.addRoundedRect(r, radius);
        cairo_set_line_width(cr_, width);
        cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(), color.alpha());
        cairo_stroke(cr_);
    }
    void drawImage(const std::shared_ptr<Image>& image, const Rect& rect) {
        if (image) ctx_.drawImageInRect(*image, rect);
    }
    void drawSpinner(const Rect& box, const Color& color);
    void drawLabel(const Label& label, const Rect& local);
    void drawButton(const Button& button, const Rect& local);
    void drawSwitch(const Switch& toggle, const Rect& local);
    void drawPageControl(const PageControl& pages, const Rect& local);
    void drawNavigationBar(const NavigationBar& bar, const Rect& local);
    void drawHUD(const ProgressHUD& hud, const Rect& local);
    void drawBadge(const BadgeView& badge, const Rect& local);
    void drawPanelButton(const std::string& title, const Rect& r, const Color& fill, const Color& text);

    cairo_t* cr_;
    // Must stay declared before ctx_: members are constructed in declaration order and ctx_ is
    // handed this cache. The contexts made for drawRect in drawView get the same one.
    CairoDrawingContext::SurfaceCache cache_;
    CairoDrawingContext ctx_;
};

// Paints one view and, recursively, its subtree from back to front: background, the kind's look,
// drawRect, subviews, decorations, border. On entry the origin must be that of the superview's
// bounds coordinates; the outer save and restore give the caller its state back.
void Painter::drawView(View& view) {
    if (!shows(view)) return;
    cairo_save(cr_);
    Size size = view.bounds().size;
    // Placement goes by centre and size rather than by frame, so that a transform turns or scales
    // the view about its centre. Without a transform, centre (160,250) and size 320x460 put the
    // view's corner at (0,20).
    cairo_translate(cr_, view.center().x, view.center().y);
    if (!view.transform().isIdentity()) {
        const AffineTransform& t = view.transform();
        cairo_matrix_t m;
        cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
        cairo_transform(cr_, &m);
    }
    cairo_translate(cr_, -size.width / 2, -size.height / 2);
    // A translucent view is painted whole into a group and blended once at the end. Applying alpha
    // to the parts separately would let a background show through the subviews lying on it.
    bool blend = view.alpha() < 1;
    if (blend) cairo_push_group(cr_);
    Rect local(0, 0, size.width, size.height);
    // This clip stays in force for the background, the subviews and the border, until the group is
    // popped or the final restore. Without clipsToBounds, subviews may paint outside the view.
    if (view.clipsToBounds()) {
        cairo_new_path(cr_);
        ctx_.addRoundedRect(local, view.cornerRadius());
        cairo_clip(cr_);
    }
    // Background and own look use `local`, whose origin is the view's corner, so they stay put
    // when the bounds origin moves by scrolling.
    if (const auto& bg = view.backgroundColor(); bg && !bg->isClear()) fillRounded(local, view.cornerRadius(), *bg);
    drawOwnLook(view, local);

    // The view's own drawing goes into its own layer, clipped to its bounds,
    // so that clearing shows what lies beneath.
    cairo_save(cr_);
    // Cairo_clip takes whatever path is current, so an older path has to be dropped before the
    // rectangle is added.
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, size.width, size.height);
    cairo_clip(cr_);
    // Shifts from the view's corner to bounds coordinates, which drawRect expects. With a bounds
    // origin of (0,100), something drawn at y=100 appears at the view's top edge.
    cairo_translate(cr_, -view.bounds().x(), -view.bounds().y());
    cairo_push_group(cr_);
    {
        // The block ends this context before the group is popped, so it never outlives the layer
        // it draws into.
        CairoDrawingContext own(cr_, cache_);
        view.drawRect(own, view.bounds());
    }
    cairo_pop_group_to_source(cr_);
    cairo_paint(cr_);
    cairo_restore(cr_);
    // Reported once the view's own layer is painted, before its subviews are drawn.
    view.didDisplay();

    cairo_save(cr_);
    // Subview frames are in bounds coordinates, so the same shift applies here: with a bounds
    // origin of (0,100), a child at y=150 appears 50 points below the top. The decorations use
    // cell frames and cell bounds, so they are drawn under this shift too.
    cairo_translate(cr_, -view.bounds().x(), -view.bounds().y());
    auto children = view.subviews();  // drawing never changes them, but hold them while drawn
    for (const auto& child : children) drawView(*child);
    drawDecorationsAbove(view);
    cairo_restore(cr_);

    // Drawn after the subviews so that they can't cover it, and back in unscrolled coordinates.
    // The inset of half the width keeps the line inside the view: a 2-point border on a
    // 100-point-wide view runs along x=1 and x=99 and covers 0 to 2 and 98 to 100.
    if (view.borderWidth() > 0) {
        double w = view.borderWidth();
        strokeRounded(inset(local, w / 2, w / 2, w / 2, w / 2), view.cornerRadius(), w,
                      view.borderColor().value_or(Color::blackColor()));
    }
    // Popping also restores the state saved by the push, including a clip set inside the group, so
    // this must be matched with the push above under the same condition.
    if (blend) {
        cairo_pop_group_to_source(cr_);
        cairo_paint_with_alpha(cr_, view.alpha());
    }
    cairo_restore(cr_);
}

// The first matching kind wins, and dynamic_cast also matches subclasses, so a kind derived from
// another one listed here has to be tested before its base. A view matching none gets just its
// background and its drawRect.
void Painter::drawOwnLook(View& view, const Rect& local) {
    if (auto label = dynamic_cast<const Label*>(&view)) return drawLabel(*label, local);
    if (auto button = dynamic_cast<const Button*>(&view)) return drawButton(*button, local);
    if (auto imageView = dynamic_cast<const ImageView*>(&view)) {
        auto image = imageView->currentImage();
        if (image) drawImage(image, placeImage(image->size(), local, view.contentMode()));
        return;
    }
    // Text keeps an 8-point margin at the left, top and right but may run to the bottom edge,
    // where the clip cuts off what passes it.
    if (auto text = dynamic_cast<const TextView*>(&view)) {
        cairo_save(cr_);
        cairo_rectangle(cr_, 0, 0, local.width(), local.height());
        cairo_clip(cr_);
        drawText(text->text(), inset(local, 8, 8, 8, 0), text->font(), text->textColor(), text->textAlignment(),
                 LineBreakMode::WordWrap, false);
        cairo_restore(cr_);
        return;
    }
    if (auto toggle = dynamic_cast<const Switch*>(&view)) return drawSwitch(*toggle, local);
    if (auto pages = dynamic_cast<const PageControl*>(&view)) return drawPageControl(*pages, local);
    if (auto bar = dynamic_cast<const NavigationBar*>(&view)) return drawNavigationBar(*bar, local);
    if (auto hud = dynamic_cast<const ProgressHUD*>(&view)) return drawHUD(*hud, local);
    if (auto badge = dynamic_cast<const BadgeView*>(&view)) return drawBadge(*badge, local);
    if (auto spinner = dynamic_cast<const ActivityIndicatorView*>(&view)) {
        double side = spinner->style() == ActivityIndicatorViewStyle::WhiteLarge ? 37 : 20;
        // The nominal 37 or 20 points shrink to the shorter side of the view, so a 20-point
        // spinner in a 16x30 view is drawn 16 points wide.
        side = std::min({side, local.width(), local.height()});
        Color color = spinner->style() == ActivityIndicatorViewStyle::Gray ? Color(0.35, 0.35, 0.35) : Color::whiteColor();
        return drawSpinner(Rect(local.midX() - side / 2, local.midY() - side / 2, side, side), color);
    }
    if (auto cell = dynamic_cast<const TableViewCell*>(&view)) {
        // The highlight is painted over the cell's background but before its subviews, so the
        // cell's contents stay visible on it.
        if ((cell->isHighlighted() || cell->isSelected()) && cell->selectionStyle() != TableViewCellSelectionStyle::None) {
            fillRounded(local, 0, cell->selectionStyle() == TableViewCellSelectionStyle::Gray ? Color(0.75, 0.75, 0.75)
                                                                                               : Color(0.02, 0.45, 0.87));
        }
    }
}

// Above the subviews: a search bar's field over its background (with its
// clear button), a cell's
// accessory, a table's separator under each visible cell.
void Painter::drawDecorationsAbove(View& view) {
    if (auto bar = dynamic_cast<const SearchBar*>(&view)) {
        // The field is painted after the bar's subviews and therefore covers them, which is why
        // the clear button is drawn again at the end of this branch.
        Rect field = bar->fieldFrame();
        fillRounded(field, 15, Color::whiteColor());
        strokeRounded(field, 15, 1, Color(0.55, 0.55, 0.58));
        // The magnifier, then the text or the placeholder.
        cairo_new_path(cr_);
        cairo_arc(cr_, field.x() + 15, field.midY() - 1.5, 4.5, 0, 2 * M_PI);
        // Moving without a line starts a second sub-path, so the handle isn't joined to the end of
        // the arc and one stroke paints both.
        cairo_move_to(cr_, field.x() + 18.2, field.midY() + 1.7);
        cairo_line_to(cr_, field.x() + 22, field.midY() + 5.5);
        cairo_set_line_width(cr_, 1.8);
        cairo_set_source_rgb(cr_, 0.5, 0.5, 0.5);
        cairo_stroke(cr_);
        bool empty = bar->text().empty();
        // The 28 points on the left keep clear of the magnifier. On the right, typed text leaves
        // 30 points for the clear button while the placeholder leaves 10: in a 300-point field
        // that is 242 points for text and 262 for the placeholder.
        drawText(empty ? bar->placeholder() : bar->text(), inset(field, 28, 0, empty ? 10 : 30, 0), Font::systemFontOfSize(14),
                 empty ? Color(0.6, 0.6, 0.6) : Color::blackColor(), TextAlignment::Left, LineBreakMode::TailTruncation,
                 true);
        // The clear button lies in the field, over it.
        if (const auto& clear = bar->clearButton(); shows(*clear) && clear->superview()) {
            cairo_save(cr_);
            // DrawView places the button by its centre in its superview, but the current origin is
            // the search bar's. Adding the superview's frame origin bridges the two, provided that
            // frame is given in the bar's coordinates.
            cairo_translate(cr_, clear->superview()->frame().x(), clear->superview()->frame().y());
            drawView(*clear);
            cairo_restore(cr_);
        }
        return;
    }
    if (auto cell = dynamic_cast<const TableViewCell*>(&view)) {
        // A custom accessory view replaces the drawn mark, so nothing is painted for it here.
        if (cell->accessoryView() || cell->accessoryType() == TableViewCellAccessoryType::None) return;
        // The accessory drawn in the room the cell keeps for it at its right.
        Rect b = cell->bounds();
        // The centre of the strip kAccessoryWidth wide at the cell's right edge. The points passed
        // to `stroke` are offsets from it, with y growing downwards.
        double cx = b.maxX() - TableViewCell::kAccessoryWidth / 2, cy = b.midY();
        // A stroke of two segments through three points.
        auto stroke = [&](Point a, Point m, Point z, double grey) {
            cairo_new_path(cr_);
            cairo_set_line_width(cr_, 2.5);
            cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
            cairo_move_to(cr_, cx + a.x, cy + a.y);
            cairo_line_to(cr_, cx + m.x, cy + m.y);
            cairo_line_to(cr_, cx + z.x, cy + z.y);
            // Blue is raised slightly above the other channels; the minimum keeps it in range when
            // grey is already 1, as for the arrow on the detail button.
            cairo_set_source_rgb(cr_, grey, grey, std::min(1.0, grey + 0.15));
            cairo_stroke(cr_);
        };
        switch (cell->accessoryType()) {
        // The points run from upper left to the middle right and back to lower left, which makes
        // an arrowhead pointing right.
        case TableViewCellAccessoryType::DisclosureIndicator: stroke({-3, -6}, {3, 0}, {-3, 6}, 0.5); break;
        case TableViewCellAccessoryType::Checkmark: stroke({-6, 0}, {-2, 5}, {6, -6}, 0.25); break;
        case TableViewCellAccessoryType::DetailDisclosureButton:
            fillRounded(Rect(cx - 11, cy - 11, 22, 22), 11, Color(0.15, 0.45, 0.9));
            stroke({-2, -5}, {3, 0}, {-2, 5}, 1);
            break;
        case TableViewCellAccessoryType::None: break;
        }
        cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
        return;
    }
    auto table = dynamic_cast<const TableView*>(&view);
    if (!table || table->separatorStyle() == TableViewCellSeparatorStyle::None) return;
    Color color = table->separatorColor().value_or(Color(0.88, 0.88, 0.88));
    // Colour and line width survive cairo_stroke, so setting them once before the loop serves all
    // the separators.
    cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(), color.alpha());
    cairo_set_line_width(cr_, 1);
    for (const auto& child : table->subviews()) {
        // Other subviews of the table, and cells that aren't shown, get no separator.
        if (!shows(*child) || !dynamic_cast<const TableViewCell*>(child.get())) continue;
        Rect f = child->frame();
        cairo_new_path(cr_);
        // Half a point up puts the 1-point line wholly inside the cell: for a cell from 0 to 44 it
        // is centred on 43.5 and covers 43 to 44.
        cairo_move_to(cr_, f.minX(), f.maxY() - 0.5);
        cairo_line_to(cr_, f.maxX(), f.maxY() - 0.5);
        cairo_stroke(cr_);
    }
}

// TextMetrics breaks the text into lines for the box and mode, and this places them one line
// height apart. Nothing is clipped here; callers that must not spill over set a clip first.
void Painter::drawText(const std::string& text, const Rect& box, const Font& font, const Color& color,
                       TextAlignment alignment, LineBreakMode mode, bool centreVertically,
                       const std::optional<Color>& shadow, Size shadowOffset) {
    if (text.empty()) return;
    auto lines = TextMetrics::linesInRect(text, font, box.size, mode);
    double lh = font.lineHeight();
    double y = box.y();
    // Centres the block of lines as a whole: two 20-point lines in a 60-point box start 10 points
    // down. If the lines are taller than the box the offset is negative, so one 20-point line in a
    // 14-point box starts 3 points above it.
    if (centreVertically) y += (box.height() - lh * static_cast<double>(lines.size())) / 2;
    for (const auto& line : lines) {
        // Limiting the width to the box keeps the alignment offsets below from going negative, so
        // an overlong line starts at the left edge.
        double w = std::min(TextMetrics::lineWidth(line, font), box.width());
        double x = box.x();
        if (alignment == TextAlignment::Center) x += (box.width() - w) / 2;
        if (alignment == TextAlignment::Right) x += box.width() - w;
        // The shadow goes first so that the text lies over it.
        if (shadow && !shadow->isClear()) {
            ctx_.drawLine(line, {x + shadowOffset.width, y + shadowOffset.height}, w, font, *shadow);
        }
        ctx_.drawLine(line, {x, y}, w, font, color);
        y += lh;
    }
}

void Painter::drawLabel(const Label& label, const Rect& local) {
    double h = local.height();
    // A positive line limit caps the height of the text box, which in turn limits the room
    // linesInRect has to fill. With 2 lines of 20 points in a 100-point label, the box is 40 high
    // and starts at y=30. A limit of 0 leaves the full height.
    if (label.numberOfLines() > 0) h = std::min(h, label.numberOfLines() * label.font().lineHeight());
    Rect box(0, (local.height() - h) / 2, local.width(), h);
    cairo_save(cr_);
    cairo_rectangle(cr_, 0, 0, local.width(), local.height());
    cairo_clip(cr_);
    drawText(label.text(), box, label.font(), label.currentTextColor(), label.textAlignment(), label.lineBreakMode(),
             true, label.shadowColor(), label.shadowOffset());
    cairo_restore(cr_);
}

void Painter::drawButton(const Button& button, const Rect& local) {
    // A background image replaces the rounded white look entirely; other button types without one
    // get no backdrop.
    auto background = button.currentBackgroundImage();
    if (background) {
        drawImage(background, local);
    } else if (button.buttonType() == ButtonType::RoundedRect) {
        fillRounded(inset(local, 0.5, 0.5, 0.5, 0.5), 9, Color::whiteColor());
        strokeRounded(inset(local, 0.5, 0.5, 0.5, 0.5), 9, 1, Color(0.55, 0.55, 0.58));
    }
    EdgeInsets ci = button.contentEdgeInsets();
    Rect content = inset(local, ci.left, ci.top, ci.right, ci.bottom);
    auto image = button.currentImage();
    // A missing title becomes an empty string, so it can be measured like any other and is skipped
    // when drawing.
    std::string title = button.currentTitle().value_or("");
    const Font& font = button.titleLabel()->font();
    Size imageSize = image ? image->size() : Size{};
    Size titleSize = TextMetrics::sizeWithFont(title, font);
    // The image keeps its size and the title gives way. In 100 points of content with a 30-point
    // image, a 90-point title is cut to 70, and the pair then starts 50 points left of the middle.
    titleSize.width = std::min(titleSize.width, std::max(0.0, content.width() - imageSize.width));
    double x = content.midX() - (imageSize.width + titleSize.width) / 2;
    if (image) {
        EdgeInsets ii = button.imageEdgeInsets();
        // Image and title insets shift their part by half the difference of opposite sides and
        // don't resize it: left 10 and right 0 move it 5 points to the right.
        drawImage(image, Rect(x + (ii.left - ii.right) / 2, content.midY() - imageSize.height / 2 + (ii.top - ii.bottom) / 2,
                              imageSize.width, imageSize.height));
    }
    if (!title.empty()) {
        EdgeInsets ti = button.titleEdgeInsets();
        Rect box(x + imageSize.width + (ti.left - ti.right) / 2, content.midY() - font.lineHeight() / 2 + (ti.top - ti.bottom) / 2,
                 titleSize.width, font.lineHeight());
        // Without a title colour for the current state, the title label's own colour is used.
        Color color = button.currentTitleColor().value_or(button.titleLabel()->textColor());
        drawText(title, box, font, color, TextAlignment::Center, button.titleLabel()->lineBreakMode(), true,
                 button.titleShadowColorForState(button.state()), button.titleLabel()->shadowOffset());
    }
}

void Painter::drawSwitch(const Switch& toggle, const Rect& local) {
    // The knob is a circle as wide as the track is high, and the word gets the rest. For a 79x27
    // switch the track is 78x26: when on, "ON" is centred in x 0 to 53 and the knob starts at
    // 52.5; when off, "OFF" starts at 26 and the knob at 0.5.
    Rect track = inset(local, 0.5, 0.5, 0.5, 0.5);
    double r = track.height() / 2;
    fillRounded(track, r, toggle.isOn() ? Color(0.0, 0.5, 0.95) : Color(0.93, 0.93, 0.93));
    strokeRounded(track, r, 1, Color(0.6, 0.6, 0.6));
    Font font = Font::boldSystemFontOfSize(15);
    Rect half(toggle.isOn() ? 0 : track.height(), 0, local.width() - track.height(), local.height());
    drawText(toggle.isOn() ? "ON" : "OFF", half, font, toggle.isOn() ? Color::whiteColor() : Color::grayColor(),
             TextAlignment::Center, LineBreakMode::Clip, true);
    double kx = toggle.isOn() ? track.maxX() - track.height() : track.minX();
    Rect knob(kx, track.y(), track.height(), track.height());
    fillRounded(knob, r, Color::whiteColor());
    strokeRounded(knob, r, 1, Color(0.6, 0.6, 0.6));
}

void Painter::drawPageControl(const PageControl& pages, const Rect& local) {
    if (!pages.showsDots() || pages.numberOfPages() <= 0) return;
    const double dot = 7, pitch = 16;
    // The centre of the first dot, chosen so that the row is centred. Three pages give dots at 16
    // points left of the middle, on it and 16 points right of it.
    double x = local.midX() - (pages.numberOfPages() - 1) * pitch / 2;
    for (int i = 0; i < pages.numberOfPages(); ++i, x += pitch) {
        fillRounded(Rect(x - dot / 2, local.midY() - dot / 2, dot, dot), dot / 2,
                    i == pages.currentPage() ? Color::whiteColor() : Color(0.5, 0.5, 0.5, 0.6));
    }
}

void Painter::drawNavigationBar(const NavigationBar& bar, const Rect& local) {
    // A background image takes the place of the gradient, the tint and the bottom line.
    if (auto image = bar.backgroundImageForBarMetrics(BarMetrics::Default)) return drawImage(image, local);
    // An explicit tint wins; otherwise a nonzero bar style gives near-black and zero gives
    // blue-grey.
    Color tint = bar.tintColor().value_or(bar.barStyle() != 0 ? Color(0.1, 0.1, 0.1) : Color(0.43, 0.53, 0.65));
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, 0, 0, local.height());
    // The top is the tint lightened by 0.15 per channel and held at 1, so 0.1 becomes 0.25 and 0.9
    // becomes 1; the bottom is the tint itself.
    cairo_pattern_add_color_stop_rgb(gradient, 0, std::min(1.0, tint.red() + 0.15), std::min(1.0, tint.green() + 0.15),
                                     std::min(1.0, tint.blue() + 0.15));
    cairo_pattern_add_color_stop_rgb(gradient, 1, tint.red(), tint.green(), tint.blue());
    cairo_new_path(cr_);
    cairo_rectangle(cr_, 0, 0, local.width(), local.height());
    cairo_set_source(cr_, gradient);
    cairo_fill(cr_);
    // Cairo_set_source took its own reference to the pattern, so this releases the one from
    // creation.
    cairo_pattern_destroy(gradient);
    fillRounded(Rect(0, local.height() - 1, local.width(), 1), 0, Color(0.2, 0.25, 0.3));
}

// The spokes depend on their index and not on time, so repeated renderings show the same picture.
// Their opacity rises from 0.25 for the first, which points right, to 1 for the twelfth, going
// clockwise. The colour's own alpha isn't used.
void Painter::drawSpinner(const Rect& box, const Color& color) {
    const int spokes = 12;
    double r = box.width() / 2;
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr_, std::max(1.5, r / 5));
    for (int i = 0; i < spokes; ++i) {
        double a = 2 * M_PI * i / spokes;
        cairo_new_path(cr_);
        cairo_move_to(cr_, box.midX() + std::cos(a) * r * 0.45, box.midY() + std::sin(a) * r * 0.45);
        cairo_line_to(cr_, box.midX() + std::cos(a) * r * 0.9, box.midY() + std::sin(a) * r * 0.9);
        cairo_set_source_rgba(cr_, color.red(), color.green(), color.blue(), 0.25 + 0.75 * i / (spokes - 1));
        cairo_stroke(cr_);
    }
    // Subviews are drawn with the state left here, so round caps would otherwise carry over into
    // their lines.
    cairo_set_line_cap(cr_, CAIRO_LINE_CAP_BUTT);
}

void Painter::drawHUD(const ProgressHUD& hud, const Rect& local) {
    Font labelFont = Font::boldSystemFontOfSize(16), detailsFont = Font::boldSystemFontOfSize(12);
    Size label = TextMetrics::sizeWithFont(hud.labelText(), labelFont);
    Size details = TextMetrics::sizeWithFont(hud.detailsLabelText(), detailsFont);
    // The box is 40 points wider than the widest text and at least 100 wide, unless the view, less
    // 20 points, is narrower than that.
    double w = std::min(local.width() - 20, std::max({label.width, details.width, 60.0}) + 40);
    // An empty text adds neither its height nor its gap. With a 20-point label and no details the
    // height is 20 + 37 + 28 + 20 = 105.
    double h = 20 + 37 + (label.height > 0 ? label.height + 8 : 0) + (details.height > 0 ? details.height + 4 : 0) + 20;
    Rect box(local.midX() - w / 2, local.midY() - h / 2, w, h);
    fillRounded(box, 10, Color(0, 0, 0, 0.8));
    drawSpinner(Rect(box.midX() - 18.5, box.y() + 20, 37, 37), Color::whiteColor());
    double y = box.y() + 20 + 37 + 8;
    drawText(hud.labelText(), Rect(box.x() + 10, y, w - 20, label.height), labelFont, Color::whiteColor(),
             TextAlignment::Center, LineBreakMode::TailTruncation, false);
    y += label.height + 4;
    drawText(hud.detailsLabelText(), Rect(box.x() + 10, y, w - 20, details.height), detailsFont, Color::whiteColor(),
             TextAlignment::Center, LineBreakMode::TailTruncation, false);
}

void Painter::drawBadge(const BadgeView& badge, const Rect& local) {
    // An empty badge draws no pill at all.
    if (badge.badgeText().empty()) return;
    double r = local.height() / 2;
    Rect pill = inset(local, 1, 1, 1, 1);
    fillRounded(pill, r, badge.badgeInsetColor());
    if (badge.badgeFrame()) strokeRounded(pill, r, 2 * badge.badgeScaleFactor(), badge.badgeFrameColor());
    // The font follows the scale factor but never falls below 6 points: a factor of 0.4 would give
    // 4.8 and is raised to 6.
    Font font = Font::boldSystemFontOfSize(std::max(6.0, 12 * badge.badgeScaleFactor()));
    drawText(badge.badgeText(), local, font, badge.badgeTextColor(), TextAlignment::Center, LineBreakMode::Clip, true);
}

void Painter::drawPanelButton(const std::string& title, const Rect& r, const Color& fill, const Color& text) {
    fillRounded(r, 6, fill);
    strokeRounded(r, 6, 1, Color(1, 1, 1, 0.5));
    drawText(title, inset(r, 6, 0, 6, 0), Font::boldSystemFontOfSize(17), text, TextAlignment::Center,
             LineBreakMode::MiddleTruncation, true);
}

void Painter::drawPanel(ModalPanel& panel, const Rect& screen) {
    if (!shows(panel)) return;
    // The screen behind is dimmed.
    cairo_new_path(cr_);
    // Drawn in screen coordinates, before the move to the panel's corner. Since it runs for each
    // panel shown, two of them leave 0.6 x 0.6 = 0.36 of the brightness behind.
    cairo_rectangle(cr_, screen.x(), screen.y(), screen.width(), screen.height());
    cairo_set_source_rgba(cr_, 0, 0, 0, 0.4);
    cairo_fill(cr_);

    cairo_save(cr_);
    Rect f = panel.frame();
    cairo_translate(cr_, f.x(), f.y());
    Rect local(0, 0, f.width(), f.height());
    const double unlimited = 1e9;
    if (auto alert = dynamic_cast<const AlertView*>(&panel)) {
        // The alert's geometry: texts 260 points wide, 10-point gaps, 43-point buttons.
        fillRounded(inset(local, 1, 1, 1, 1), 10, Color(0.05, 0.1, 0.3, 0.9));
        strokeRounded(inset(local, 1, 1, 1, 1), 10, 2, Color(1, 1, 1, 0.85));
        double x = (local.width() - 260) / 2, y = 10;
        Font titleFont = Font::boldSystemFontOfSize(18), messageFont = Font::systemFontOfSize(16);
        if (!alert->title().empty()) {
            // The height is measured at the fixed 260-point width with practically no height
            // limit, so the box holds the whole wrapped text. A 22-point title puts the message at
            // 10 + 22 + 10 = 42; an empty title takes no room.
            double h = TextMetrics::sizeWithFontConstrainedToSize(alert->title(), titleFont, {260, unlimited}).height;
            drawText(alert->title(), Rect(x, y, 260, h), titleFont, Color::whiteColor(), TextAlignment::Center,
                     LineBreakMode::WordWrap, false);
            y += h + 10;
        }
        if (!alert->message().empty()) {
            double h = TextMetrics::sizeWithFontConstrainedToSize(alert->message(), messageFont, {260, unlimited}).height;
            drawText(alert->message(), Rect(x, y, 260, h), messageFont, Color::whiteColor(), TextAlignment::Center,
                     LineBreakMode::WordWrap, false);
            y += h + 10;
        }
        int n = alert->numberOfButtons();
        for (int i = 0; i < n; ++i) {
            // Exactly two buttons stand side by side, 125 + 10 + 125 filling the 260 points. Any
            // other number is stacked, 43 points high with gaps of 10.
            Rect r = n == 2 ? Rect(x + i * 135, y, 125, 43) : Rect(x, y + i * 53, 260, 43);
            Color fill = i == alert->cancelButtonIndex() ? Color(1, 1, 1, 0.12) : Color(1, 1, 1, 0.25);
            drawPanelButton(alert->buttonTitleAtIndex(i).value_or(""), r, fill, Color::whiteColor());
        }
    } else {
        // Null for a panel that is neither an alert nor an action sheet; it is still drawn in this
        // layout, without a destructive button.
        auto sheet = dynamic_cast<const ActionSheet*>(&panel);
        fillRounded(local, 0, Color(0.1, 0.1, 0.12, 0.9));
        double y = 8;
        if (!panel.title().empty()) {
            drawText(panel.title(), Rect(20, y, local.width() - 40, 22), Font::systemFontOfSize(13),
                     Color(0.85, 0.85, 0.85), TextAlignment::Center, LineBreakMode::TailTruncation, true);
            y += 30;
        }
        // Buttons are 44 points high with 10 between them. The first is at y=8, or at 38 below a
        // title.
        for (int i = 0; i < panel.numberOfButtons(); ++i, y += 54) {
            Rect r(20, y, local.width() - 40, 44);
            bool destructive = sheet && i == sheet->destructiveButtonIndex();
            bool cancel = i == panel.cancelButtonIndex();
            // Destructive is tested first, so it wins if both indices name the same button.
            Color fill = destructive ? Color(0.85, 0.12, 0.1) : cancel ? Color(0.25, 0.25, 0.27) : Color::whiteColor();
            Color text = destructive || cancel ? Color::whiteColor() : Color::blackColor();
            drawPanelButton(panel.buttonTitleAtIndex(i).value_or(""), r, fill, text);
        }
    }
    // The panel's own subviews go over its texts and buttons, still relative to its corner.
    auto children = panel.subviews();
    for (const auto& child : children) drawView(*child);
    cairo_restore(cr_);
}

// The canvas as a bitmap (cairo's premultiplied ARGB to straight RGBA).
Bitmap toBitmap(cairo_surface_t* surface) {
    // Cairo requires a flush before the pixels are read directly, so that pending drawing has
    // reached them.
    cairo_surface_flush(surface);
    int w = cairo_image_surface_get_width(surface), h = cairo_image_surface_get_height(surface);
    int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4);
    uint8_t* out = rgba.data();
    for (int y = 0; y < h; ++y) {
        // Rows are stepped by the stride, which may be larger than four bytes per pixel. Reading
        // whole 32-bit values keeps alpha in the top byte whatever the machine's byte order.
        auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
        for (int x = 0; x < w; ++x, out += 4) {
            uint32_t p = row[x];
            uint8_t a = static_cast<uint8_t>(p >> 24);
            uint8_t r = static_cast<uint8_t>(p >> 16), g = static_cast<uint8_t>(p >> 8), b = static_cast<uint8_t>(p);
            // Undoes the premultiplication with rounding: red 64 at alpha 128 gives (16320 + 64) /
            // 128 = 128. Opaque pixels are already straight, and alpha 0 would divide by zero.
            if (a != 0 && a != 255) {
                r = static_cast<uint8_t>(std::min(255, (r * 255 + a / 2) / a));
                g = static_cast<uint8_t>(std::min(255, (g * 255 + a / 2) / a));
                b = static_cast<uint8_t>(std::min(255, (b * 255 + a / 2) / a));
            }
            out[0] = r, out[1] = g, out[2] = b, out[3] = a;
        }
    }
    return Bitmap(w, h, std::move(rgba));
}

// A canvas of the size in points times the scale, scaled so that user space
// is points; nullptr when the size is empty or too large.
cairo_surface_t* makeCanvas(Size size, double scale) {
    // Rounding up keeps a partly covered last pixel: 33.3 points at scale 2 need 67 pixels.
    double w = std::ceil(size.width * scale), h = std::ceil(size.height * scale);
    // Written as a negation so that NaN sizes are refused too. The product is compared as a
    // double, before the casts to int, so a huge size can't overflow.
    if (!(w >= 1 && h >= 1) || w * h > static_cast<double>(ImageCodec::kMaxPixels)) return nullptr;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, static_cast<int>(w), static_cast<int>(h));
    // On failure cairo returns a surface in an error state rather than null, and even that one has
    // to be destroyed.
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return nullptr;
    }
    // The caller owns the surface and applies the scale with cairo_scale on its own context.
    return surface;
}

// True when the screen on top (the key window's root or what it presents)
// turns only to landscape, as the players do: the device is then held
// sideways and the picture is wider than high.
bool showsLandscape() {
    auto window = Application::shared().keyWindow();
    auto top = window ? window->rootViewController() : nullptr;
    while (top && top->presentedViewController()) top = top->presentedViewController();
    // A screen that accepts portrait is shown upright even if it accepts landscape as well. With
    // no window or root controller the answer is also false.
    if (!top || top->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::Portrait)) return false;
    return top->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeLeft) ||
           top->shouldAutorotateToInterfaceOrientation(InterfaceOrientation::LandscapeRight);
}

}  // namespace

Bitmap ScreenRenderer::renderScreen(double scale) {
    // Zero, negative and NaN scales all fall back to the device's scale.
    if (!(scale > 0)) scale = Screen::scale();
    // A window turned with the device is laid out in landscape points already.
    const bool turned = isLandscape(Application::shared().statusBarOrientation());
    const bool landscape = turned || showsLandscape();
    Rect screen = Screen::bounds();
    // Swaps the sides, so a 320x480 screen gives a 480x320 canvas.
    if (landscape) screen = Rect(0, 0, screen.height(), screen.width());
    cairo_surface_t* surface = makeCanvas(screen.size, scale);
    if (!surface) return {};
    cairo_t* cr = cairo_create(surface);
    // An opaque black base, so places no view covers come out black rather than transparent.
    cairo_set_source_rgb(cr, 0, 0, 0);
    cairo_paint(cr);
    cairo_scale(cr, scale, scale);
    {
        // The braces end the Painter before cairo_destroy, since it holds the context.
        Painter painter(cr);
        if (auto window = Application::shared().keyWindow()) {
            // Frames must be settled before drawing, because drawView reads them without laying
            // anything out.
            window->layoutIfNeeded();
            painter.drawView(*window);
        }
        // The device's status bar covers the top of the screen.
        Rect app = Screen::applicationFrame();
        // The strip is left out when the canvas is landscape merely because the top controller
        // demands it. It is painted over the window but before the panels, so their dimming covers
        // it.
        if (app.y() > 0 && (turned || !landscape)) {
            cairo_rectangle(cr, 0, 0, screen.width(), app.y());
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_fill(cr);
        }
        auto panels = Application::shared().presentedPanels();
        for (const auto& panel : panels) {
            panel->layoutIfNeeded();
            painter.drawPanel(*panel, screen);
        }
    }
    cairo_destroy(cr);
    Bitmap bitmap = toBitmap(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

// Draws one view with its subtree, apart from its ancestors, whose clips and alpha have no effect.
// Unlike renderScreen it answers a bad scale with an empty bitmap, and it paints no base, so
// uncovered pixels stay transparent.
Bitmap ScreenRenderer::renderView(View& view, double scale) {
    if (!(scale > 0)) return {};
    view.layoutIfNeeded();
    Rect frame = view.frame();
    cairo_surface_t* surface = makeCanvas(frame.size, scale);
    if (!surface) return {};
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    // DrawView places the view where it lies in its superview; this cancels that, so a view at
    // (20,180) lands in the canvas corner.
    cairo_translate(cr, -frame.x(), -frame.y());
    {
        Painter painter(cr);
        painter.drawView(view);
    }
    cairo_destroy(cr);
    Bitmap bitmap = toBitmap(surface);
    cairo_surface_destroy(surface);
    return bitmap;
}

// Returns nothing on success and a message for the first step that failed. The folder is checked
// before the costly rendering and is never created here.
std::optional<std::string> ScreenRenderer::writeScreenPNG(const std::filesystem::path& file) {
    std::error_code ec;
    // A bare name such as "shot.png" has no parent path, so the current folder stands in for it.
    std::filesystem::path folder = file.parent_path().empty() ? std::filesystem::path(".") : file.parent_path();
    // With the error code passed in, a failed lookup doesn't throw but counts as a missing folder.
    if (!std::filesystem::is_directory(folder, ec)) return "no folder " + folder.string();
    Bitmap bitmap = renderScreen();
    if (bitmap.isEmpty()) return "the screen has no size to draw";
    auto png = ImageCodec::encodePNG(bitmap);
    if (!png) return "the picture could not be encoded";
    if (!Files::writeAtomic(file, *png)) return "cannot write " + file.string();
    return std::nullopt;
}

}  // namespace platform
