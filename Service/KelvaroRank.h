// KelvaroRank: one row of a rank list: the media's title and id, its watch
// count as text, and its trend ("1" rising, "0" level, "-1" falling).
// Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ArchiveRegistry.h"

class KelvaroRank : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroRank> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    const std::optional<std::string>& mediaid() const { return mediaid_; }
    void setMediaid(std::optional<std::string> v) { mediaid_ = std::move(v); }
    const std::optional<std::string>& watch_num() const { return watch_num_; }
    void setWatch_num(std::optional<std::string> v) { watch_num_ = std::move(v); }
    const std::optional<std::string>& trend() const { return trend_; }
    void setTrend(std::optional<std::string> v) { trend_ = std::move(v); }

private:
    std::optional<std::string> name_;
    std::optional<std::string> mediaid_;
    std::optional<std::string> watch_num_;
    std::optional<std::string> trend_;
};
