// KelvaroChannelMenuItem: one filter option: the `key` stored in the filter
// dictionary and its caption. Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ArchiveRegistry.h"

class KelvaroChannelMenuItem : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroChannelMenuItem> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& key() const { return key_; }
    void setKey(std::optional<std::string> v) { key_ = std::move(v); }
    const std::optional<std::string>& title() const { return title_; }
    void setTitle(std::optional<std::string> v) { title_ = std::move(v); }

private:
    std::optional<std::string> key_;
    std::optional<std::string> title_;
};
