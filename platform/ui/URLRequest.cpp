// Addresses, headers and form fields of web requests.
#include "platform/ui/URLRequest.h"

#include <algorithm>
#include <cctype>

#include "platform/foundation/Text.h"

namespace platform {

// Builds and takes apart addresses as plain strings, and searches headers and form fields held as
// ordered lists of pairs. Reading a local path starts with the scheme check, so other addresses
// give an empty string. Lookups run front to back and stop at the first match; header names ignore
// case, form field names do not.
std::string URLRequest::fileURLWithPath(const std::filesystem::path& path) {
    return "file://" + Text::escapeAddress(std::filesystem::absolute(path).lexically_normal().string());
}

std::string URLRequest::scheme() const {
    size_t colon = url.find(':');
    if (colon == std::string::npos || colon == 0) return "";
    std::string s = url.substr(0, colon);
    for (char& c : s) {
        unsigned char u = static_cast<unsigned char>(c);
        // A colon after some other character, as in "/a:b", belongs to a path, so the address
        // counts as having no scheme.
        if (!std::isalnum(u) && c != '+' && c != '-' && c != '.') return "";
        c = static_cast<char>(std::tolower(u));
    }
    if (!std::isalpha(static_cast<unsigned char>(s[0]))) return "";
    return s;
}

std::string URLRequest::filePath() const {
    if (scheme() != "file") return "";
    std::string path = url.substr(5);
    if (path.rfind("//", 0) == 0) {
        path.erase(0, 2);
        // Erases 9 of the 10 matched characters, so "localhost/a" becomes "/a".
        if (path.rfind("localhost/", 0) == 0) path.erase(0, 9);
    }
    // The cut comes before unescaping, so an escaped "%3F" stays in the path.
    return Text::unescape(path.substr(0, path.find_first_of("?#")));
}

std::string URLRequest::valueForHTTPHeaderField(const std::string& name) const {
    for (const auto& [k, v] : headers) {
        if (Text::equalsIgnoringCase(k, name)) return v;
    }
    return "";
}

void URLRequest::setValueForHTTPHeaderField(const std::string& value, const std::string& name) {
    for (auto& [k, v] : headers) {
        if (Text::equalsIgnoringCase(k, name)) {
            v = value;
            return;
        }
    }
    headers.emplace_back(name, value);
}

std::string URLRequest::formField(const std::string& name) const {
    for (const auto& [k, v] : formFields) {
        if (k == name) return v;
    }
    return "";
}

std::string URLRequest::formEncoded(const std::vector<std::pair<std::string, std::string>>& fields) {
    std::string out;
    for (const auto& [name, value] : fields) {
        if (!out.empty()) out += '&';
        out += Text::escapeFormValue(name) + "=" + Text::escapeFormValue(value);
    }
    return out;
}

}  // namespace platform
