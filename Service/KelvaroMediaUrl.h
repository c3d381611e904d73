// KelvaroMediaUrl: one resolved play address and its size in bytes; the player
// plays the first address of the list.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KelvaroMediaUrl {
public:
    // "KelvaroMediaUrl: url[%@] size[%f]", for logs.
    std::string description() const;

    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> v) { url_ = std::move(v); }
    float size() const { return size_; }
    void setSize(float v) { size_ = v; }

private:
    std::optional<std::string> url_;
    float size_ = 0.0f;
};
