// Deterministic text measurement, the same numbers on every machine. Latin
// text uses the advance widths of Helvetica and Helvetica-Bold (the phone's
// system fonts, from their published font metrics, in 1/1000 em); CJK
// ideographs, kana, hangul and full-width forms are one em wide; any other
// character counts as 556/1000 em (the width of a Helvetica digit). A line is
// Font::lineHeight() high (1.2 em). Like the phone's measurement, answered
// sizes are rounded up to whole points.
//
// Wrapping: by word (a line breaks after a blank, or between CJK characters;
// a word wider than the line is broken by character) or by character. A "\n"
// always starts a new line. The other line-break modes (clip, truncation)
// measure as word wrap, as on the phone.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/ui/Font.h"

namespace platform {

enum class LineBreakMode {
    WordWrap = 0,
    CharacterWrap = 1,
    Clip = 2,
    HeadTruncation = 3,
    TailTruncation = 4,
    MiddleTruncation = 5,
};

enum class TextAlignment { Left = 0, Center = 1, Right = 2 };

class TextMetrics {
public:
    // Advance of one code point in the font, in points (unrounded).
    static double advance(char32_t codePoint, const Font& font);
    // Unrounded width of the text on one line ("\n" adds nothing).
    static double lineWidth(std::string_view text, const Font& font);

    // The text on a single line: (ceil(width), ceil(line height)); an empty
    // text measures (0, 0).
    static Size sizeWithFont(std::string_view text, const Font& font);
    // The text wrapped within size.width, as many lines as fit in size.height
    // (at least one): (ceil(widest line), ceil(lines x line height)).
    static Size sizeWithFontConstrainedToSize(std::string_view text, const Font& font, Size size,
                                              LineBreakMode mode = LineBreakMode::WordWrap);

    // The lines the text wraps into within `width` (no height limit).
    static std::vector<std::string> wrap(std::string_view text, const Font& font, double width,
                                         LineBreakMode mode = LineBreakMode::WordWrap);

    // The lines as drawn into a box of `size`: wrapped as wrap() does, as many
    // as fit in the height (at least one). When text is left over, the
    // truncation modes cut the last line with "..." (at its head, middle or
    // tail) so that it fits the width; the other modes drop the rest.
    static std::vector<std::string> linesInRect(std::string_view text, const Font& font, Size size,
                                                LineBreakMode mode = LineBreakMode::WordWrap);
    // One line cut to fit `width` with "..." at its head, middle or tail (the
    // mode); the line itself when it fits.
    static std::string truncateLine(std::string_view line, const Font& font, double width, LineBreakMode mode);

private:
    static std::string cutLine(std::string_view line, const Font& font, double width, LineBreakMode mode,
                               bool textLeftOver);
};

}  // namespace platform
