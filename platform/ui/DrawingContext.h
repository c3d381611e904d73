// The context a view's drawRect() draws into: the one interface behind which
// the recording back-end (RecordingDrawingContext: a list of what was drawn,
// for tests and the screen dump) and the pixel back-end (cairo, for
// screenshots) sit.
//
// Coordinates are the view's own (its bounds' origin at the top left, y
// downwards), as on the phone. State (colours, line width, clip, character
// spacing, text matrix, text drawing mode) is saved and restored as a stack.
// Texts drawn into a rectangle use the fill colour and the platform's text
// metrics for their lines and truncation, so a drawn text sits exactly where
// TextMetrics says. All calls are main-thread calls.
#pragma once

#include <string>

#include "platform/foundation/Geometry.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextMetrics.h"

namespace platform {

class Image;

enum class TextDrawingMode { Fill = 0, Stroke = 1, FillStroke = 2, Invisible = 3 };

class DrawingContext {
public:
    virtual ~DrawingContext() = default;

    // --- state
    virtual void saveGState() = 0;
    virtual void restoreGState() = 0;  // an unbalanced restore does nothing
    virtual void setFillColor(const Color& color) = 0;
    virtual void setStrokeColor(const Color& color) = 0;
    virtual void setLineWidth(double width) = 0;
    // Narrows the clip to the intersection with the rectangle.
    virtual void clipToRect(const Rect& rect) = 0;

    // --- rectangles
    // Makes the rectangle transparent (what lies beneath shows through).
    virtual void clearRect(const Rect& rect) = 0;
    virtual void fillRect(const Rect& rect) = 0;
    virtual void strokeRect(const Rect& rect) = 0;

    // --- paths: one current path, consumed by fillPath/strokePath
    virtual void beginPath() = 0;
    virtual void moveToPoint(Point point) = 0;
    virtual void addLineToPoint(Point point) = 0;
    // The platform's arc-to: from the current point towards `tangent1`, then
    // towards `tangent2`, rounded with the radius (a line to the arc's start
    // is added).
    virtual void addArcToPoint(Point tangent1, Point tangent2, double radius) = 0;
    virtual void addRect(const Rect& rect) = 0;
    virtual void closePath() = 0;
    virtual void fillPath() = 0;
    virtual void strokePath() = 0;
    // The rounded rectangle self-drawn views outline themselves with: a plain
    // rectangle added to the path for a radius of 2 or less; otherwise a new
    // path from (x, y + r) with an arc at each corner, closed.
    void addRoundedRectToPath(const Rect& rect, double radius);

    // --- images: the picture scaled to fill the rectangle
    virtual void drawImageInRect(const Image& image, const Rect& rect) = 0;

    // --- text
    // The text in the fill colour, laid out by TextMetrics within the
    // rectangle's width, as many lines as fit in its height; truncation modes
    // cut the last line with "...". Answers the size used (rounded up).
    virtual Size drawTextInRect(const std::string& text, const Rect& rect, const Font& font,
                                LineBreakMode mode = LineBreakMode::WordWrap,
                                TextAlignment alignment = TextAlignment::Left) = 0;
    // Low-level text: drawn at a point (the baseline's start) with the
    // character spacing, text matrix and drawing mode in force.
    virtual void setCharacterSpacing(double spacing) = 0;
    virtual void setTextDrawingMode(TextDrawingMode mode) = 0;
    virtual void setTextMatrix(const AffineTransform& matrix) = 0;
    virtual void showTextAtPoint(const std::string& text, Point point, const Font& font) = 0;
};

}  // namespace platform
