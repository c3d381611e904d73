// KelvaroFocus: one featured item of the home page's focus pager: the media id
// and the banner picture's address (the answer's "image"). Keyed-archivable; the
// home page keeps the focus list as an archive of these.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ArchiveRegistry.h"

class KelvaroFocus : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroFocus> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& mid() const { return mid_; }
    void setMid(std::optional<std::string> v) { mid_ = std::move(v); }
    const std::optional<std::string>& picture() const { return picture_; }
    void setPicture(std::optional<std::string> v) { picture_ = std::move(v); }

private:
    std::optional<std::string> mid_;
    std::optional<std::string> picture_;
};
