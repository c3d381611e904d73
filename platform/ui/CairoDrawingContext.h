// The pixel back-end of DrawingContext: draws with cairo into a cairo context
// whose user space is the view's own coordinates (the renderer sets the
// translation and the screen's scale). Texts are laid out by TextMetrics (the
// lines, their places, the truncation) and pango only draws each line's
// glyphs into the place TextMetrics gave it: a line whose glyphs come out
// wider than the measured width is narrowed to fit, so what is drawn never
// leaves the rectangle a view was laid out with. Fonts come through
// fontconfig: the system font is DejaVu Sans Condensed (near the system
// font's widths), and characters a font lacks (Chinese) fall back to
// WenQuanYi Micro Hei.
//
// Converted images are kept in a cache the caller owns, so that one picture
// drawn many times in a frame is converted once. The cache knows pictures by
// the address of their pixels: clear it (or drop it) before the images it saw
// may be gone.
#pragma once

#include <cairo.h>

#include <map>
#include <vector>

#include "platform/ui/DrawingContext.h"

namespace platform {

class Bitmap;

class CairoDrawingContext : public DrawingContext {
public:
    // Converted pictures, by the address of their pixels.
    class SurfaceCache {
    public:
        SurfaceCache() = default;
        ~SurfaceCache();
        SurfaceCache(const SurfaceCache&) = delete;
        SurfaceCache& operator=(const SurfaceCache&) = delete;
        // The picture as a premultiplied cairo surface (owned by the cache);
        // nullptr for an empty bitmap.
        cairo_surface_t* surfaceFor(const Image& image);
        void clear();

    private:
        std::map<const Bitmap*, cairo_surface_t*> entries_;
    };

    // Draws into `cr` (not owned; its state is saved now and restored when
    // this context ends).
    CairoDrawingContext(cairo_t* cr, SurfaceCache& cache);
    ~CairoDrawingContext() override;
    CairoDrawingContext(const CairoDrawingContext&) = delete;
    CairoDrawingContext& operator=(const CairoDrawingContext&) = delete;

    void saveGState() override;
    void restoreGState() override;
    void setFillColor(const Color& color) override;
    void setStrokeColor(const Color& color) override;
    void setLineWidth(double width) override;
    void clipToRect(const Rect& rect) override;
    void clearRect(const Rect& rect) override;
    void fillRect(const Rect& rect) override;
    void strokeRect(const Rect& rect) override;
    void beginPath() override;
    void moveToPoint(Point point) override;
    void addLineToPoint(Point point) override;
    void addArcToPoint(Point tangent1, Point tangent2, double radius) override;
    void addRect(const Rect& rect) override;
    void closePath() override;
    void fillPath() override;
    void strokePath() override;
    void drawImageInRect(const Image& image, const Rect& rect) override;
    Size drawTextInRect(const std::string& text, const Rect& rect, const Font& font, LineBreakMode mode,
                        TextAlignment alignment) override;
    void setCharacterSpacing(double spacing) override;
    void setTextDrawingMode(TextDrawingMode mode) override;
    void setTextMatrix(const AffineTransform& matrix) override;
    void showTextAtPoint(const std::string& text, Point point, const Font& font) override;

    // Renderer helpers on the same cairo context.
    // One line of text with its top left at `origin`, its glyphs fitted into
    // `width` points (the measured width) and centred in a line box of the
    // font's line height.
    void drawLine(const std::string& line, Point origin, double width, const Font& font, const Color& color);
    // A rectangle with rounded corners (radius 0: a plain one) as the path.
    void addRoundedRect(const Rect& rect, double radius);
    void fillColor(const Color& color);  // the current path, with a colour or a tiled pattern
    cairo_t* cairo() const { return cr_; }

private:
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double characterSpacing = 0;
        TextDrawingMode textMode = TextDrawingMode::Fill;
        AffineTransform textMatrix;
    };
    void setSource(const Color& color);

    cairo_t* cr_;
    SurfaceCache& cache_;
    State state_;
    std::vector<State> saved_;
};

}  // namespace platform
