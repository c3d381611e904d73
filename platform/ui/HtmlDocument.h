// What a web view knows of a page: its title, its links and its forms with
// their fields, read by a small tolerant parser of our own (no scripting, no
// layout). Unknown tags are skipped, unclosed ones tolerated; script and style
// contents are ignored; character references (&amp; &#39; &#x4E2D; ...) are
// decoded. Fields outside any form are not kept.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace platform {

class HtmlDocument {
public:
    struct Link {
        std::string href;
        std::string text;  // blanks collapsed
    };
    struct Field {
        std::string tag;   // "input", "textarea" or "select"
        std::string type;  // inputs: the type in lower case ("text" when none); else the tag
        std::string name;
        std::string value;
        bool checked = false;
        bool disabled = false;
        std::vector<std::pair<std::string, std::string>> options;  // select: (value, text)
    };
    struct Form {
        std::string action;
        std::string method;  // as written; "" when none
        std::vector<Field> fields;
        // The fields a submission sends, in page order: named, enabled, not
        // buttons; checkboxes and radio buttons only when checked.
        std::vector<std::pair<std::string, std::string>> successfulFields() const;
    };

    static HtmlDocument parse(std::string_view html);

    const std::string& title() const { return title_; }
    const std::vector<Link>& links() const { return links_; }
    const std::vector<Form>& forms() const { return forms_; }
    std::vector<Form>& forms() { return forms_; }

    // Decodes character references.
    static std::string decodeEntities(std::string_view text);

private:
    std::string title_;
    std::vector<Link> links_;
    std::vector<Form> forms_;
};

}  // namespace platform
