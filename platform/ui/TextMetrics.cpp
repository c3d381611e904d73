// Font advance tables and the line-wrapping used for measurement.
#include "platform/ui/TextMetrics.h"

#include <algorithm>
#include <cmath>

namespace platform {

namespace {

// Advance widths of ASCII 32..126 in 1/1000 em.
const short kHelvetica[95] = {
    278, 278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278,  // space .. /
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,                                // 0 .. 9
    278, 278, 584, 584, 584, 556, 1015,                                              // : .. @
    667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833,                 // A .. M
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,                 // N .. Z
    278, 278, 278, 469, 556, 333,                                                    // [ .. `
    556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833,                 // a .. m
    556, 556, 556, 556, 333, 500, 278, 556, 500, 722, 500, 500, 500,                 // n .. z
    334, 260, 334, 584,                                                              // { .. ~
};
// Indexed like kHelvetica, by code point minus 32, so the order of entries must stay the same: 'A'
// is 65, index 33, width 722.
const short kHelveticaBold[95] = {
    278, 333, 474, 556, 556, 889, 722, 238, 333, 333, 389, 584, 278, 333, 278, 278,
    556, 556, 556, 556, 556, 556, 556, 556, 556, 556,
    333, 333, 584, 584, 584, 611, 975,
    722, 722, 722, 722, 667, 611, 778, 722, 278, 556, 722, 611, 833,
    722, 778, 667, 778, 722, 667, 611, 722, 667, 944, 667, 667, 611,
    333, 278, 333, 584, 556, 333,
    556, 611, 556, 611, 556, 333, 611, 611, 278, 278, 556, 278, 889,
    611, 611, 611, 611, 389, 556, 333, 611, 556, 778, 556, 556, 500,
    389, 280, 389, 584,
};
constexpr int kDefaultAdvance = 556;

// Used for both measuring and wrapping: a character in these ranges is one em wide and may stand
// apart from its neighbours at a line break.
bool isFullWidth(char32_t c) {
    return (c >= 0x1100 && c <= 0x11FF) || (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xA960 && c <= 0xA97F) ||
           (c >= 0xAC00 && c <= 0xD7FF) || (c >= 0xF900 && c <= 0xFAFF) || (c >= 0xFE30 && c <= 0xFE4F) ||
           (c >= 0xFF00 && c <= 0xFF60) || (c >= 0xFFE0 && c <= 0xFFE6) || (c >= 0x20000 && c <= 0x3FFFF);
}

// One decoded code point and the bytes it took; an invalid byte reads as
// U+FFFD and takes one byte.
struct Decoded {
    char32_t cp;
    size_t length;
};

// Needs i < s.size(). The lead byte gives the sequence length; a stray continuation byte, or a
// sequence running past the end, takes the U+FFFD path.
Decoded decodeAt(std::string_view s, size_t i) {
    unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) return {b, 1};
    size_t n = b >= 0xF0 && b < 0xF8 ? 4 : b >= 0xE0 ? 3 : b >= 0xC2 && b < 0xE0 ? 2 : 0;
    if (n == 0 || i + n > s.size()) return {0xFFFD, 1};
    // The mask keeps the lead byte's payload bits: 0x1F for two bytes, 0x0F for three, 0x07 for
    // four. E4 B8 AD starts as 0x4, grows to 0x138 and ends as 0x4E2D.
    char32_t cp = b & (0xFF >> (n + 1));
    for (size_t k = 1; k < n; ++k) {
        unsigned char c = static_cast<unsigned char>(s[i + k]);
        // Taking just one byte here lets the next call try the following byte as a fresh start, so
        // a broken sequence does not swallow a good character.
        if ((c & 0xC0) != 0x80) return {0xFFFD, 1};
        cp = (cp << 6) | (c & 0x3F);
    }
    return {cp, n};
}

// The bytes are a view into the text being measured, so that text must outlive its glyphs.
struct Glyph {
    std::string_view bytes;
    char32_t cp;
    double width;
};

std::vector<Glyph> glyphsOf(std::string_view text, const Font& font) {
    std::vector<Glyph> out;
    for (size_t i = 0; i < text.size();) {
        Decoded d = decodeAt(text, i);
        out.push_back({text.substr(i, d.length), d.cp, TextMetrics::advance(d.cp, font)});
        i += d.length;
    }
    return out;
}

// Wraps one paragraph (no "\n" inside) into lines.
void wrapParagraph(const std::vector<Glyph>& glyphs, double width, bool byWord, std::vector<std::string>& lines) {
    // Greedy filling: each pass hangs a blank on the current line, places the next unit, or
    // flushes the line and tries the same unit again.
    std::string line;
    double lineW = 0;
    size_t i = 0;
    auto flush = [&] {
        // Blanks at the end of a wrapped line take no room.
        while (!line.empty() && line.back() == ' ') line.pop_back();
        lines.push_back(line);
        line.clear();
        lineW = 0;
    };
    while (i < glyphs.size()) {
        // A blank never starts a line: it hangs at the end of this one.
        if (glyphs[i].cp == ' ' && !line.empty()) {
            line.append(glyphs[i].bytes);
            lineW += glyphs[i].width;
            ++i;
            continue;
        }
        // The next unit that must stay together: a word with its trailing
        // blanks, or a single CJK character, or (by character) one glyph.
        size_t end = i + 1;
        if (byWord && !isFullWidth(glyphs[i].cp) && glyphs[i].cp != ' ') {
            while (end < glyphs.size() && glyphs[end].cp != ' ' && !isFullWidth(glyphs[end].cp)) ++end;
        }
        // inkW leaves out the trailing blanks and decides whether the unit fits; unitW includes
        // them and moves the line on. In Helvetica 10, "ab " takes 13.9 and "cd" has 10.56 of ink,
        // so "ab cd" needs 24.46: one line at width 25, two at width 20.
        double unitW = 0, inkW = 0;
        for (size_t k = i; k < end; ++k) unitW += glyphs[k].width;
        inkW = unitW;
        size_t blanksEnd = end;
        if (byWord) {
            while (blanksEnd < glyphs.size() && glyphs[blanksEnd].cp == ' ') unitW += glyphs[blanksEnd++].width;
        }
        if (lineW + inkW <= width || line.empty()) {
            // A single glyph wider than the line is not split. It goes to the other branch and is
            // placed whole, so even a width of zero makes progress.
            if (inkW > width && line.empty() && end - i > 1) {
                // A word wider than the line: break it by character.
                for (size_t k = i; k < end; ++k) {
                    // The empty check places the first glyph whatever its width; without it a very
                    // narrow width would push empty lines.
                    if (lineW + glyphs[k].width > width && !line.empty()) flush();
                    line.append(glyphs[k].bytes);
                    lineW += glyphs[k].width;
                }
                // The blanks after a broken word hang on its last piece without a width check, as
                // flush strips them anyway.
                for (size_t k = end; k < blanksEnd; ++k) {
                    line.append(glyphs[k].bytes);
                    lineW += glyphs[k].width;
                }
            } else {
                for (size_t k = i; k < blanksEnd; ++k) line.append(glyphs[k].bytes);
                lineW += unitW;
            }
            i = blanksEnd;
        } else {
            // i stays put. The line is now empty, so the next pass is sure to place this unit and
            // the loop cannot stall.
            flush();
        }
    }
    // This also runs for an empty paragraph, which is how a blank line between two "\n" gets its
    // own entry.
    flush();
}

}  // namespace

// Bold changes widths only for ASCII 32 to 126; the other cases give the same advance in both
// weights. A regular 'A' at 12 points is 667 * 12 / 1000 = 8.004.
double TextMetrics::advance(char32_t cp, const Font& font) {
    int units = kDefaultAdvance;
    if (cp >= 32 && cp <= 126) {
        units = (font.isBold() ? kHelveticaBold : kHelvetica)[cp - 32];
    } else if (cp == '\n' || cp == '\r') {
        units = 0;
    } else if (cp == 0x3000 || isFullWidth(cp)) {
        units = 1000;
    }
    return units * font.pointSize() / 1000.0;
}

double TextMetrics::lineWidth(std::string_view text, const Font& font) {
    double w = 0;
    for (size_t i = 0; i < text.size();) {
        Decoded d = decodeAt(text, i);
        w += advance(d.cp, font);
        i += d.length;
    }
    return w;
}

Size TextMetrics::sizeWithFont(std::string_view text, const Font& font) {
    if (text.empty()) return {0, 0};
    // Rounding comes after the whole sum, not per character: a regular 'A' at 12 points, 8.004
    // wide, answers 9.
    return {std::ceil(lineWidth(text, font)), std::ceil(font.lineHeight())};
}

std::vector<std::string> TextMetrics::wrap(std::string_view text, const Font& font, double width, LineBreakMode mode) {
    std::vector<std::string> lines;
    // CharacterWrap is the one mode that changes the wrapping; clip and truncation break by word
    // here.
    bool byWord = mode != LineBreakMode::CharacterWrap;
    size_t start = 0;
    while (true) {
        size_t nl = text.find('\n', start);
        std::string_view paragraph = text.substr(start, nl == std::string_view::npos ? std::string_view::npos : nl - start);
        wrapParagraph(glyphsOf(paragraph, font), width, byWord, lines);
        if (nl == std::string_view::npos) break;
        // After a final "\n" start equals the text's length, which substr accepts, so "a\n" wraps
        // into "a" and an empty line.
        start = nl + 1;
    }
    return lines;
}

Size TextMetrics::sizeWithFontConstrainedToSize(std::string_view text, const Font& font, Size size, LineBreakMode mode) {
    if (text.empty()) return {0, 0};
    std::vector<std::string> lines = wrap(text, font, size.width, mode);
    // Whole lines that fit the height, at least one (computed in doubles: an
    // unlimited height must not overflow an integer).
    double fit = std::max(1.0, std::floor(size.height / font.lineHeight() + 1e-9));
    // With a line height of 14.4, a height of 40 gives a fit of 2 and an answer of 29 (28.8
    // rounded up). The 1e-9 keeps a height of exact whole lines from losing one to rounding.
    size_t count = fit >= static_cast<double>(lines.size()) ? lines.size() : static_cast<size_t>(fit);
    double widest = 0;
    for (size_t i = 0; i < count; ++i) widest = std::max(widest, lineWidth(lines[i], font));
    // The widest line can exceed size.width when a lone glyph is wider than the box, hence the
    // min.
    return {std::ceil(std::min(widest, size.width)), std::ceil(count * font.lineHeight())};
}

std::vector<std::string> TextMetrics::linesInRect(std::string_view text, const Font& font, Size size,
                                                  LineBreakMode mode) {
    if (text.empty()) return {};
    std::vector<std::string> lines = wrap(text, font, size.width, mode);
    double fit = std::max(1.0, std::floor(size.height / font.lineHeight() + 1e-9));
    // Compared as doubles before the cast below, since a huge height gives a value that size_t may
    // not hold.
    if (fit >= static_cast<double>(lines.size())) return lines;
    size_t count = static_cast<size_t>(fit);
    bool truncates = mode == LineBreakMode::HeadTruncation || mode == LineBreakMode::MiddleTruncation ||
                     mode == LineBreakMode::TailTruncation;
    if (!truncates) {
        lines.resize(count);
        return lines;
    }
    // The last line holds everything left over, cut to the width.
    std::string rest = lines[count - 1];
    // Wrapping stripped the blanks at the breaks, so each break is rejoined with one blank. Taking
    // all the remaining lines lets head and middle truncation show the real end of the text.
    for (size_t i = count; i < lines.size(); ++i) rest += " " + lines[i];
    lines.resize(count);
    lines.back() = cutLine(rest, font, size.width, mode, true);
    return lines;
}

std::string TextMetrics::truncateLine(std::string_view line, const Font& font, double width, LineBreakMode mode) {
    return cutLine(line, font, width, mode, false);
}

std::string TextMetrics::cutLine(std::string_view line, const Font& font, double width, LineBreakMode mode,
                                 bool textLeftOver) {
    // Text left over always shows its ellipsis, even when the line would fit.
    if (!textLeftOver && lineWidth(line, font) <= width + 1e-9) return std::string(line);
    static constexpr std::string_view kEllipsis = "...";
    // Split by lead byte, so that in valid UTF-8 a cut falls between characters and never inside
    // one.
    std::vector<std::string_view> cps;
    for (size_t i = 0; i < line.size();) {
        size_t n = 1;
        unsigned char c = static_cast<unsigned char>(line[i]);
        if (c >= 0xF0) n = 4;
        else if (c >= 0xE0) n = 3;
        else if (c >= 0xC0) n = 2;
        // Clamped so that a sequence cut short at the end of the line stays within it.
        n = std::min(n, line.size() - i);
        cps.push_back(line.substr(i, n));
        i += n;
    }
    auto join = [&](size_t from, size_t to) {
        std::string s;
        for (size_t i = from; i < to; ++i) s.append(cps[i]);
        return s;
    };
    // The small tolerance keeps a string that fits exactly from being refused through rounding in
    // the summed widths.
    auto fits = [&](const std::string& s) { return lineWidth(s, font) <= width + 1e-9; };
    // The ellipsis stands for the cut blanks too.
    auto trimEnd = [](std::string t) {
        while (!t.empty() && t.back() == ' ') t.pop_back();
        return t;
    };
    auto trimStart = [](std::string t) {
        size_t first = t.find_first_not_of(' ');
        return first == std::string::npos ? std::string() : t.substr(first);
    };
    // The answer when no candidate fits, even if the ellipsis alone is wider than the width.
    std::string best(kEllipsis);
    // Keep as many characters as fit beside the ellipsis.
    for (size_t keep = textLeftOver ? cps.size() + 1 : cps.size(); keep-- > 0;) {
        // With text left over, the first try keeps every character; otherwise it keeps one fewer,
        // as the whole line is known not to fit. The count falls to 0, so the first fit is the
        // longest.
        std::string candidate;
        if (mode == LineBreakMode::HeadTruncation) {
            candidate = std::string(kEllipsis) + trimStart(join(cps.size() - keep, cps.size()));
        } else if (mode == LineBreakMode::MiddleTruncation) {
            // The head gets the odd character: keeping 5 of "abcdefgh" gives 3 and 2, "abc...gh".
            size_t head = (keep + 1) / 2;
            candidate = trimEnd(join(0, head)) + std::string(kEllipsis) + trimStart(join(cps.size() - (keep - head), cps.size()));
        } else {
            candidate = trimEnd(join(0, keep)) + std::string(kEllipsis);
        }
        if (fits(candidate)) {
            best = candidate;
            break;
        }
    }
    return best;
}

}  // namespace platform
