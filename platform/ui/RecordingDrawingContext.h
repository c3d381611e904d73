// The recording back-end of DrawingContext: every call is kept, in order, as
// an operation with its arguments in a short text form, and the texts drawn
// are kept apart with their place and font. Tests read what a view drew
// without pixels; the screen dump prints the drawn texts.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/DrawingContext.h"

namespace platform {

class RecordingDrawingContext : public DrawingContext {
public:
    // One drawn text: where it went (the rectangle for drawTextInRect, the
    // point as a zero-size rectangle for showTextAtPoint) and what drew it.
    struct DrawnText {
        std::string text;
        Rect rect;
        Font font;
        Color color;
        bool atPoint = false;
        // The lines as they were drawn into the rectangle (wrapped, cut to
        // its height, truncated); the text itself for a text at a point.
        std::vector<std::string> lines;
        // `drew "8" at (125,107) Arial 13` / `drew "name" in (7,95,118,12) system 12`
        std::string describe() const;
    };

    // Operations as "fillRect (0,0,148,133)", "setFillColor rgba(...)",
    // "arcTo (0,0) (4,0) r=4", "drawText "x" in (..) system 12 middle".
    const std::vector<std::string>& operations() const { return operations_; }
    const std::vector<DrawnText>& texts() const { return texts_; }
    void clear();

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

    // The state in force now (for tests of save and restore).
    struct State {
        Color fill = Color::blackColor();
        Color stroke = Color::blackColor();
        double lineWidth = 1;
        std::optional<Rect> clip;
        double characterSpacing = 0;
        TextDrawingMode textMode = TextDrawingMode::Fill;
        AffineTransform textMatrix;
    };
    const State& state() const { return state_; }

    static std::string describe(Point p);
    static std::string describe(const Rect& r);

private:
    void record(std::string op) { operations_.push_back(std::move(op)); }

    std::vector<std::string> operations_;
    std::vector<DrawnText> texts_;
    State state_;
    std::vector<State> saved_;
};

}  // namespace platform
