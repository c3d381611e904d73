// A request a web view loads or is asked about: the address, the method, the
// headers and body, and, for a form submission, the form's fields in page
// order (as they were encoded into the query or the body). Changing the
// address keeps the rest, as a mutable request does.
#pragma once

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

namespace platform {

struct URLRequest {
    std::string url;
    std::string method = "GET";
    std::vector<std::pair<std::string, std::string>> headers;
    std::string body;
    std::vector<std::pair<std::string, std::string>> formFields;

    static URLRequest requestWithURL(std::string url) {
        URLRequest r;
        r.url = std::move(url);
        return r;
    }
    // "file://" and the escaped absolute path.
    static std::string fileURLWithPath(const std::filesystem::path& path);
    // The scheme in lower case ("" when the address has none).
    std::string scheme() const;
    // The local path of a file address, unescaped and without its query and
    // fragment ("file:///a%20b/c.html?x" is "/a b/c.html"; "file://localhost/"
    // is the root); "" for any other address.
    std::string filePath() const;
    // The first header of that name, compared without case ("" when absent).
    std::string valueForHTTPHeaderField(const std::string& name) const;
    void setValueForHTTPHeaderField(const std::string& value, const std::string& name);
    // The field's value ("" when the form had no such field).
    std::string formField(const std::string& name) const;
    // "name=value&..." in application/x-www-form-urlencoded form.
    static std::string formEncoded(const std::vector<std::pair<std::string, std::string>>& fields);
};

}  // namespace platform
