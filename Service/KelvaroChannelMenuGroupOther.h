// KelvaroChannelMenuGroupOther: a filter group of the older menu form, with its
// option lists as the answer gave them (nothing creates it today).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/Value.h"

// Holds one optional text and five lists of untyped platform::Value elements behind plain getters
// and setters. Unlike KelvaroChannelMenuGroup it is not archivable, and its elements are not
// KelvaroChannelMenuItem records, so a reader has to interpret each Value itself. The getters
// return references into the object: they are valid only while it lives, and a later setter call
// changes what they show.
class KelvaroChannelMenuGroupOther {
public:
    const std::optional<std::string>& type_list() const { return type_list_; }
    void setType_list(std::optional<std::string> v) { type_list_ = std::move(v); }
    const std::vector<platform::Value>& rdate() const { return rdate_; }
    void setRdate(std::vector<platform::Value> v) { rdate_ = std::move(v); }
    const std::vector<platform::Value>& update() const { return update_; }
    void setUpdate(std::vector<platform::Value> v) { update_ = std::move(v); }
    const std::vector<platform::Value>& karma() const { return karma_; }
    void setKarma(std::vector<platform::Value> v) { karma_ = std::move(v); }
    const std::vector<platform::Value>& clarity() const { return clarity_; }
    void setClarity(std::vector<platform::Value> v) { clarity_ = std::move(v); }
    const std::vector<platform::Value>& hot() const { return hot_; }
    void setHot(std::vector<platform::Value> v) { hot_ = std::move(v); }

private:
    std::optional<std::string> type_list_;
    // The lists start empty and have no separate unset state, while type_list_ can tell absent
    // from empty.
    std::vector<platform::Value> rdate_;
    std::vector<platform::Value> update_;
    std::vector<platform::Value> karma_;
    std::vector<platform::Value> clarity_;
    std::vector<platform::Value> hot_;
};
