// KelvaroChannelMenuGroup: one filter group of a channel menu: its caption, its
// key in the filter dictionary, its options (the first is the default) and, for a
// group whose options depend on the region, each region key mapped to that
// region's options. Keyed-archivable.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroChannelMenuItem.h"
#include "platform/foundation/ArchiveRegistry.h"

class KelvaroChannelMenuGroup : public platform::Archivable {
public:
    // Region key to that region's options of this group.
    using RegionMapping = std::map<std::string, std::vector<std::shared_ptr<KelvaroChannelMenuItem>>>;

    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroChannelMenuGroup> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& type_title() const { return type_title_; }
    void setType_title(std::optional<std::string> v) { type_title_ = std::move(v); }
    const std::optional<std::string>& type_key() const { return type_key_; }
    void setType_key(std::optional<std::string> v) { type_key_ = std::move(v); }
    const std::vector<std::shared_ptr<KelvaroChannelMenuItem>>& list() const { return list_; }
    void setList(std::vector<std::shared_ptr<KelvaroChannelMenuItem>> v) { list_ = std::move(v); }
    const std::optional<RegionMapping>& region_cate_mapping() const { return region_cate_mapping_; }
    void setRegion_cate_mapping(std::optional<RegionMapping> v) { region_cate_mapping_ = std::move(v); }

private:
    std::optional<std::string> type_title_;
    std::optional<std::string> type_key_;
    std::vector<std::shared_ptr<KelvaroChannelMenuItem>> list_;
    std::optional<RegionMapping> region_cate_mapping_;
};
