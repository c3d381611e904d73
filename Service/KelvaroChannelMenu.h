// KelvaroChannelMenu: the filter menu of one channel type: its groups in the
// answer's "sort" order, groups without options left out. Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroChannelMenuGroup.h"
#include "platform/foundation/ArchiveRegistry.h"

class KelvaroChannelMenu : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroChannelMenu> decode(platform::KeyedUnarchiver& coder);

    const std::vector<std::shared_ptr<KelvaroChannelMenuGroup>>& menuGroup() const { return menuGroup_; }
    void setMenuGroup(std::vector<std::shared_ptr<KelvaroChannelMenuGroup>> v) { menuGroup_ = std::move(v); }

private:
    std::vector<std::shared_ptr<KelvaroChannelMenuGroup>> menuGroup_;
};
