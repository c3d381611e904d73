// A web page laid out by litehtml and drawn into a DrawingContext: the page
// engine's document container, holding the parsed document and a user-agent
// style sheet of our own (blocks, margins, headings, lists, tables, links,
// form controls).
//
// Text is measured by TextMetrics and drawn through the context (pango, the
// project's fonts), so a page measures the same on every machine: every
// family draws in the system font, bold from weight 600, at most 1000 points
// large; italics draw upright.
// Words that litehtml places side by side on a line in one font and colour
// are drawn as one text, so the screen dump reads whole lines. Backgrounds
// are colours and pictures, borders are solid lines of their colours (dashed
// and dotted ones too), rounded with their first corner's radius when all
// four sides are alike. Pictures come only from the app's bundle (a page's
// relative or file address that resolves inside Paths::resources()); others
// take no room and draw nothing. Linked and imported style sheets are not
// loaded. Scripts do not run.
//
// Form controls (HtmlFormControl) show the values of the form model handed
// to draw(): the k-th field of the n-th form is the one HtmlDocument read at
// that place, provided it is the same kind of element with the same name;
// otherwise the control shows what its own markup says.
//
// Main thread only. The container outlives the document it holds.
#pragma once

#include <litehtml/litehtml.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/foundation/Geometry.h"
#include "platform/ui/DrawingContext.h"
#include "platform/ui/Font.h"
#include "platform/ui/HtmlDocument.h"

namespace platform {

class HtmlFormControl;
class Image;

class HtmlPageContainer : public litehtml::document_container {
public:
    // Parses the page; `baseURL` is its address (relative pictures resolve
    // against it).
    HtmlPageContainer(const std::string& html, std::string baseURL);
    ~HtmlPageContainer();
    HtmlPageContainer(const HtmlPageContainer&) = delete;
    HtmlPageContainer& operator=(const HtmlPageContainer&) = delete;

    // Lays the page out for a viewport of that size (a select is as wide as
    // the longest of its options in `forms`); again only when the size
    // changed since the last layout.
    void layout(Size viewport, const HtmlDocument& forms);
    // The laid-out page's size (the viewport's width at least).
    Size contentSize() const;
    // Draws the part of the page within `rect` (page coordinates, its top
    // left at (0, 0)); the form controls show the values of `forms`.
    void draw(DrawingContext& context, const Rect& rect, const HtmlDocument& forms);

    // --- for the form controls, while laying out and drawing
    // The form model's field the control shows (see above); nullptr when
    // none matches, or outside layout() and draw().
    const HtmlDocument::Field* fieldFor(const HtmlFormControl& control) const;
    // The text in the font and colour within `box`: on one line from its
    // left, or centred (a button's title), clipped to the box; or wrapped
    // into its lines (a textarea).
    enum class TextLayout { Line, Centred, Wrapped };
    void drawTextInBox(litehtml::uint_ptr hdc, const std::string& text, litehtml::uint_ptr font,
                       const litehtml::web_color& color, const litehtml::position& box, TextLayout layout);
    // A filled rectangle, rounded with the radius (a checkbox's mark).
    void fillBox(litehtml::uint_ptr hdc, const litehtml::position& box, const litehtml::web_color& color, int radius);
    // The font behind a handle of create_font (the system font of 16 for an unknown one).
    Font fontFor(litehtml::uint_ptr handle) const;

    // --- litehtml::document_container
    litehtml::uint_ptr create_font(const litehtml::tchar_t* faceName, int size, int weight, litehtml::font_style italic,
                                   unsigned int decoration, litehtml::font_metrics* fm) override;
    void delete_font(litehtml::uint_ptr hFont) override;
    int text_width(const litehtml::tchar_t* text, litehtml::uint_ptr hFont) override;
    void draw_text(litehtml::uint_ptr hdc, const litehtml::tchar_t* text, litehtml::uint_ptr hFont,
                   litehtml::web_color color, const litehtml::position& pos) override;
    int pt_to_px(int pt) const override;
    int get_default_font_size() const override;
    const litehtml::tchar_t* get_default_font_name() const override;
    void draw_list_marker(litehtml::uint_ptr hdc, const litehtml::list_marker& marker) override;
    void load_image(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, bool redraw_on_ready) override;
    void get_image_size(const litehtml::tchar_t* src, const litehtml::tchar_t* baseurl, litehtml::size& sz) override;
    void draw_background(litehtml::uint_ptr hdc, const litehtml::background_paint& bg) override;
    void draw_borders(litehtml::uint_ptr hdc, const litehtml::borders& borders, const litehtml::position& draw_pos,
                      bool root) override;
    void set_caption(const litehtml::tchar_t* caption) override;
    void set_base_url(const litehtml::tchar_t* base_url) override;
    void link(const std::shared_ptr<litehtml::document>& doc, const litehtml::element::ptr& el) override;
    void on_anchor_click(const litehtml::tchar_t* url, const litehtml::element::ptr& el) override;
    void set_cursor(const litehtml::tchar_t* cursor) override;
    void transform_text(litehtml::tstring& text, litehtml::text_transform tt) override;
    void import_css(litehtml::tstring& text, const litehtml::tstring& url, litehtml::tstring& baseurl) override;
    void set_clip(const litehtml::position& pos, const litehtml::border_radiuses& bdr_radius, bool valid_x,
                  bool valid_y) override;
    void del_clip() override;
    void get_client_rect(litehtml::position& client) const override;
    std::shared_ptr<litehtml::element> create_element(const litehtml::tchar_t* tag_name,
                                                      const litehtml::string_map& attributes,
                                                      const std::shared_ptr<litehtml::document>& doc) override;
    void get_media_features(litehtml::media_features& media) const override;
    void get_language(litehtml::tstring& language, litehtml::tstring& culture) const override;

private:
    // Words waiting to be drawn as one text.
    struct PendingText {
        std::string text;
        litehtml::uint_ptr font = 0;
        litehtml::web_color color;
        litehtml::position pos;
    };
    DrawingContext& contextOf(litehtml::uint_ptr hdc) const;
    // Draws the words waiting, if any (before anything else is drawn).
    void flushText();
    // Saves the state and narrows it to the clips in force; restore after.
    void beginClipped(DrawingContext& context, const std::optional<Rect>& extra = std::nullopt);
    // The picture a page address names, when it lies in the bundle.
    std::shared_ptr<Image> imageFor(const std::string& src, const std::string& baseurl);
    void numberControls();

    struct FontEntry {
        Font font;
        unsigned decoration = 0;
        int ascent = 0;
        int xHeight = 0;
    };
    std::vector<FontEntry> fonts_;  // handle n is fonts_[n - 1]
    std::string baseURL_;
    std::map<std::string, std::shared_ptr<Image>> images_;  // by resolved address; nullptr: not there
    std::vector<Rect> clips_;
    Size viewport_;
    std::optional<Size> laidOut_;
    DrawingContext* drawing_ = nullptr;
    const HtmlDocument* forms_ = nullptr;
    std::optional<PendingText> pending_;
    std::shared_ptr<litehtml::document> document_;
};

}  // namespace platform
