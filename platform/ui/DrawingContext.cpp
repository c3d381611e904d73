// The drawing context's shared path helpers, built from its own calls.
#include "platform/ui/DrawingContext.h"

namespace platform {

// Outlines a rounded rectangle with the context's own virtual path calls, so each back-end
// receives plain lines and arcs, running from the left edge over the top, right and bottom and
// ending where it started.
void DrawingContext::addRoundedRectToPath(const Rect& rect, double r) {
    if (r <= 2) {
        addRect(rect);
        return;
    }
    double x = rect.x(), y = rect.y(), w = rect.width(), h = rect.height();
    beginPath();
    moveToPoint({x, y + r});
    addArcToPoint({x, y}, {x + r, y}, r);
    addLineToPoint({x + w - r, y});
    addArcToPoint({x + w, y}, {x + w, y + r}, r);
    addLineToPoint({x + w, y + h - r});
    addArcToPoint({x + w, y + h}, {x + w - r, y + h}, r);
    addLineToPoint({x + r, y + h});
    addArcToPoint({x, y + h}, {x, y + h - r}, r);
    addLineToPoint({x, y + r});
    closePath();
}

}  // namespace platform
