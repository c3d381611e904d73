// The tolerant HTML reader behind the web view.
#include "platform/ui/HtmlDocument.h"

#include "platform/foundation/Text.h"

#include <cctype>
#include <cstdint>
#include <map>

namespace platform {

namespace {

// Reads HTML in one forward pass and collects the title, links and forms without building a tree.
// Reader cuts the input into stretches of text and tags; parse alternates between the two and
// keeps what is open (form, link, select, option) in local variables. Text gathers undecoded while
// a link or option is open, and is decoded and collapsed when that closes. Malformed input is not
// reported: unclosed constructs run to the end of the input, and unknown entities stay as written.
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }

void appendUtf8(std::string& out, uint32_t cp) {
    // Zero, surrogates and values above the Unicode range have no valid encoding here and become
    // the replacement character, so a numeric entity cannot put broken UTF-8 or a NUL into the
    // text.
    if (cp == 0 || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) cp = 0xFFFD;
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        // Three bytes carry 4, 6 and 6 bits: 0x20AC becomes E2 82 AC.
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (cp >> 18));
        out += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::string collapse(std::string_view s) {
    std::string out;
    bool blank = false;
    for (char c : s) {
        if (isSpace(c)) {
            // A blank is only noted here and written before the next visible character, which
            // drops leading and trailing space: "  a \n b " gives "a b". The bytes of a decoded
            // nbsp are not spaces to isSpace and survive.
            blank = !out.empty();
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += c;
    }
    return out;
}

struct Tag {
    std::string name;
    bool closing = false;
    std::map<std::string, std::string> attributes;
    std::optional<std::string> attribute(const std::string& key) const {
        auto it = attributes.find(key);
        if (it == attributes.end()) return std::nullopt;
        return it->second;
    }
};

// A cursor over the input that only moves forward. It holds a view, so the characters must outlive
// the reader and the views it returns. Callers take text() first and then, unless atEnd(),
// markup(), which relies on standing at a "<" with a character after it.
class Reader {
public:
    explicit Reader(std::string_view html) : s_(html) {}

    bool atEnd() const { return pos_ >= s_.size(); }

    // Text up to the next "<" that starts markup.
    std::string_view text() {
        size_t start = pos_;
        while (pos_ < s_.size()) {
            // A "<" not followed by a letter, '/', '!' or '?' is ordinary text, so "a < b" comes
            // through whole.
            if (s_[pos_] == '<' && pos_ + 1 < s_.size()) {
                char n = s_[pos_ + 1];
                if (std::isalpha(static_cast<unsigned char>(n)) || n == '/' || n == '!' || n == '?') break;
            }
            ++pos_;
        }
        return s_.substr(start, pos_ - start);
    }

    // At a "<": a tag, or nothing for comments and declarations (skipped).
    std::optional<Tag> markup() {
        if (s_.compare(pos_, 4, "<!--") == 0) {
            size_t end = s_.find("-->", pos_ + 4);
            pos_ = end == std::string_view::npos ? s_.size() : end + 3;
            return std::nullopt;
        }
        // Reading one past the "<" is within bounds because text() stops only where another
        // character follows.
        if (s_[pos_ + 1] == '!' || s_[pos_ + 1] == '?') {
            size_t end = s_.find('>', pos_);
            pos_ = end == std::string_view::npos ? s_.size() : end + 1;
            return std::nullopt;
        }
        Tag tag;
        ++pos_;
        if (pos_ < s_.size() && s_[pos_] == '/') {
            tag.closing = true;
            ++pos_;
        }
        size_t start = pos_;
        while (pos_ < s_.size() && (std::isalnum(static_cast<unsigned char>(s_[pos_])) || s_[pos_] == '-')) ++pos_;
        tag.name = Text::lowercaseASCII(s_.substr(start, pos_ - start));
        while (pos_ < s_.size() && s_[pos_] != '>') {
            if (isSpace(s_[pos_]) || s_[pos_] == '/') {
                ++pos_;
                continue;
            }
            // The key is empty when a stray '=' stands here. The '=' and its value are still
            // consumed below, so the loop moves on, and the nameless attribute is dropped.
            size_t keyStart = pos_;
            while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '=' && s_[pos_] != '>' && s_[pos_] != '/') ++pos_;
            std::string key = Text::lowercaseASCII(s_.substr(keyStart, pos_ - keyStart));
            while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
            std::string value;
            if (pos_ < s_.size() && s_[pos_] == '=') {
                ++pos_;
                while (pos_ < s_.size() && isSpace(s_[pos_])) ++pos_;
                if (pos_ < s_.size() && (s_[pos_] == '"' || s_[pos_] == '\'')) {
                    char quote = s_[pos_++];
                    size_t end = s_.find(quote, pos_);
                    if (end == std::string_view::npos) end = s_.size();
                    value = HtmlDocument::decodeEntities(s_.substr(pos_, end - pos_));
                    pos_ = std::min(s_.size(), end + 1);
                } else {
                    // An unquoted value ends only at a space or '>', so the slashes in href=/a/b
                    // belong to it.
                    size_t valueStart = pos_;
                    while (pos_ < s_.size() && !isSpace(s_[pos_]) && s_[pos_] != '>') ++pos_;
                    value = HtmlDocument::decodeEntities(s_.substr(valueStart, pos_ - valueStart));
                }
            }
            // The first of several attributes with the same name wins.
            if (!key.empty() && !tag.attributes.count(key)) tag.attributes[key] = value;
        }
        if (pos_ < s_.size()) ++pos_;  // '>'
        return tag;
    }

    // Raw text up to the closing tag of `name` (which is consumed).
    std::string_view rawUntilClose(const std::string& name) {
        size_t start = pos_;
        std::string close = "</" + name;
        while (pos_ < s_.size()) {
            size_t at = s_.find("</", pos_);
            if (at == std::string_view::npos) break;
            // The comparison ignores ASCII case, so "</SCRIPT>" closes a script. Any other "</"
            // inside the raw text is stepped over as content.
            if (Text::lowercaseASCII(s_.substr(at, close.size())) == close) {
                std::string_view raw = s_.substr(start, at - start);
                size_t end = s_.find('>', at);
                pos_ = end == std::string_view::npos ? s_.size() : end + 1;
                return raw;
            }
            pos_ = at + 2;
        }
        // Without a closing tag the rest of the input is the raw text, and the reader is at its
        // end.
        pos_ = s_.size();
        return s_.substr(start);
    }

private:
    std::string_view s_;
    size_t pos_ = 0;
};

}  // namespace

std::string HtmlDocument::decodeEntities(std::string_view text) {
    static const std::map<std::string, uint32_t, std::less<>> kNamed = {
        {"amp", '&'}, {"lt", '<'}, {"gt", '>'}, {"quot", '"'}, {"apos", '\''}, {"nbsp", 0xA0}, {"copy", 0xA9}};
    std::string out;
    for (size_t i = 0; i < text.size();) {
        if (text[i] != '&') {
            out += text[i++];
            continue;
        }
        size_t semi = text.find(';', i + 1);
        // A semicolon more than ten characters away is not taken as this entity's end, so a bare
        // '&' in running text is copied as it is.
        if (semi == std::string_view::npos || semi - i > 10) {
            out += text[i++];
            continue;
        }
        std::string_view name = text.substr(i + 1, semi - i - 1);
        std::optional<uint32_t> cp;
        if (name.size() > 1 && name[0] == '#') {
            bool hex = name[1] == 'x' || name[1] == 'X';
            std::string_view digits = name.substr(hex ? 2 : 1);
            uint32_t v = 0;
            bool ok = !digits.empty();
            for (char c : digits) {
                int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0'
                        : hex && std::isxdigit(static_cast<unsigned char>(c))
                            ? std::tolower(static_cast<unsigned char>(c)) - 'a' + 10
                            : -1;
                // The range is checked before the next digit is added. v is then at most 0x10FFFF,
                // and sixteen times that plus 15 still fits in 32 bits, so a long row of digits
                // cannot wrap round to a valid character.
                if (d < 0 || v > 0x10FFFF) {
                    ok = false;
                    break;
                }
                // For "&#x41;" the digits are "41": 4, then 4 * 16 + 1 = 65, the letter A.
                v = v * (hex ? 16 : 10) + static_cast<uint32_t>(d);
            }
            if (ok) cp = v;
        } else if (auto it = kNamed.find(name); it != kNamed.end()) {
            cp = it->second;
        }
        if (!cp) {
            // Only the '&' is copied and scanning goes on right behind it, so an unknown "&foo;"
            // comes out unchanged and a real entity starting before that semicolon is still found.
            out += text[i++];
            continue;
        }
        appendUtf8(out, *cp);
        i = semi + 1;
    }
    return out;
}

std::vector<std::pair<std::string, std::string>> HtmlDocument::Form::successfulFields() const {
    std::vector<std::pair<std::string, std::string>> out;
    for (const auto& f : fields) {
        if (f.name.empty() || f.disabled) continue;
        // Buttons and file inputs are left out whatever their state. Checkboxes and radio buttons
        // count only when checked, and the fields keep their document order.
        if (f.type == "submit" || f.type == "button" || f.type == "reset" || f.type == "image" || f.type == "file") continue;
        if ((f.type == "checkbox" || f.type == "radio") && !f.checked) continue;
        out.emplace_back(f.name, f.value);
    }
    return out;
}

HtmlDocument HtmlDocument::parse(std::string_view html) {
    HtmlDocument doc;
    Reader reader(html);
    constexpr size_t kNoForm = SIZE_MAX;
    size_t form = kNoForm;  // index of the open form
    std::optional<size_t> link;   // the open link
    std::string linkText;
    std::optional<std::pair<size_t, size_t>> openSelect;  // (form, field) of the open select
    std::optional<std::pair<std::string, std::string>> option;  // the open option (value, text)
    bool optionSelected = false, optionHasValue = false, selectHasSelected = false;
    auto closeOption = [&] {
        // An option whose select is no longer open has nowhere to go and is discarded.
        if (!option || !openSelect) return option.reset();
        Field* select = &doc.forms_[openSelect->first].fields[openSelect->second];
        std::string text = collapse(decodeEntities(option->second));
        // A value attribute wins even when it is empty; only without one does the option's text
        // serve as its value.
        std::string value = optionHasValue ? option->first : text;
        select->options.emplace_back(value, text);
        // The first option is the default until one marked selected replaces it. With a, b
        // (selected) and c, the value goes from a to b and c leaves it alone; of several selected
        // options the last wins.
        if (optionSelected || (!selectHasSelected && select->options.size() == 1)) select->value = value;
        selectHasSelected = selectHasSelected || optionSelected;
        option.reset();
    };
    auto closeLink = [&] {
        if (!link) return;
        doc.links_[*link].text = collapse(decodeEntities(linkText));
        link.reset();
        linkText.clear();
    };
    while (!reader.atEnd()) {
        std::string_view text = reader.text();
        // Text is added on each round, so a link's words are joined across inner tags: "<a>one
        // <b>two</b></a>" gives "one two".
        if (link) linkText += text;
        if (option) option->second += text;
        if (reader.atEnd()) break;
        auto tag = reader.markup();
        if (!tag || tag->name.empty()) continue;
        const std::string& name = tag->name;
        if (tag->closing) {
            if (name == "a") closeLink();
            if (name == "option") closeOption();
            if (name == "select") {
                closeOption();
                openSelect.reset();
            }
            if (name == "form") form = kNoForm;
            continue;
        }
        if (name == "script" || name == "style") {
            reader.rawUntilClose(name);
        } else if (name == "title") {
            doc.title_ = collapse(decodeEntities(reader.rawUntilClose(name)));
        } else if (name == "a") {
            // Links do not nest: a new one ends the one still open, which keeps the text gathered
            // so far.
            closeLink();
            doc.links_.push_back({tag->attribute("href").value_or(""), ""});
            // An index is kept instead of a pointer because links_ may move its elements as it
            // grows; forms and fields are tracked the same way.
            link = doc.links_.size() - 1;
        } else if (name == "form") {
            if (form != kNoForm) continue;  // forms do not nest
            doc.forms_.push_back({tag->attribute("action").value_or(""), tag->attribute("method").value_or(""), {}});
            form = doc.forms_.size() - 1;
            openSelect.reset();
        } else if (name == "input" || name == "textarea" || name == "select") {
            // The textarea's content is consumed before the check for an open form, so that even
            // outside a form its text is not read as markup.
            std::string raw = name == "textarea" ? decodeEntities(reader.rawUntilClose(name)) : "";
            if (form == kNoForm) continue;
            Field field;
            field.tag = name;
            field.type = name == "input" ? Text::lowercaseASCII(tag->attribute("type").value_or("text")) : name;
            if (field.type.empty()) field.type = "text";
            field.name = tag->attribute("name").value_or("");
            field.disabled = tag->attribute("disabled").has_value();
            field.checked = tag->attribute("checked").has_value();
            if (name == "textarea") {
                // A line break right after the opening tag is not part of the value.
                if (!raw.empty() && raw[0] == '\n') raw.erase(0, 1);
                field.value = raw;
            } else if (name == "input") {
                bool checkable = field.type == "checkbox" || field.type == "radio";
                // A checkable input without a value attribute submits "on"; other inputs start
                // empty.
                field.value = tag->attribute("value").value_or(checkable ? "on" : "");
            }
            auto& fields = doc.forms_[form].fields;
            fields.push_back(std::move(field));
            if (name == "select") {
                // Must come before openSelect changes, or an option left open in the previous
                // select would be added to this one.
                closeOption();
                openSelect = std::pair{form, fields.size() - 1};
                selectHasSelected = false;
            }
        } else if (name == "option" && openSelect) {
            // An option's end tag may be missing, so the next option closes it. This comes before
            // the flags below are overwritten, since closeOption reads them for the old option.
            closeOption();
            optionSelected = tag->attribute("selected").has_value();
            optionHasValue = tag->attribute("value").has_value();
            option = std::pair{tag->attribute("value").value_or(""), std::string()};
        }
    }
    // Input may end with an option or link still open; closing them here stores their text.
    closeOption();
    closeLink();
    return doc;
}

}  // namespace platform
