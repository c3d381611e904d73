// KelvaroUpdateSoftwareUrl: the version-check answer. `flag` is "prompt" when a
// newer client is offered and "none" when this one is up to date; `version`, `url`
// and `info` describe the newer client.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class KelvaroUpdateSoftwareUrl {
public:
    const std::optional<std::string>& flag() const { return flag_; }
    void setFlag(std::optional<std::string> v) { flag_ = std::move(v); }
    const std::optional<std::string>& version() const { return version_; }
    void setVersion(std::optional<std::string> v) { version_ = std::move(v); }
    const std::optional<std::string>& url() const { return url_; }
    void setUrl(std::optional<std::string> v) { url_ = std::move(v); }
    const std::optional<std::string>& info() const { return info_; }
    void setInfo(std::optional<std::string> v) { info_ = std::move(v); }

private:
    std::optional<std::string> flag_;
    std::optional<std::string> version_;
    std::optional<std::string> url_;
    std::optional<std::string> info_;
};
