// KelvaroDownloadItem: the download-resolution answer of one movie or episode.
// `size` in bytes is -1 when the item is unusable: the answer had no "attr", or
// its size was negative or not a finite number. `name` is the empty text when the
// answer had no "attr". The first of `urls` is the playlist to download.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KelvaroDownloadItem {
public:
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    float size() const { return size_; }
    void setSize(float v) { size_ = v; }
    const std::vector<std::string>& urls() const { return urls_; }
    void setUrls(std::vector<std::string> v) { urls_ = std::move(v); }

private:
    std::optional<std::string> name_;
    float size_ = 0.0f;
    std::vector<std::string> urls_;
};
