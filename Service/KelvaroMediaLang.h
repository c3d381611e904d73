// KelvaroMediaLang: one language version of a series: its name, the series'
// "uinfo" and the version's episodes in answer order. Built by the series record;
// keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroMediaPLK.h"
#include "platform/foundation/ArchiveRegistry.h"

class KelvaroMediaLang : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroMediaLang> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& langname() const { return langname_; }
    void setLangname(std::optional<std::string> v) { langname_ = std::move(v); }
    const std::optional<std::string>& uinfo() const { return uinfo_; }
    void setUinfo(std::optional<std::string> v) { uinfo_ = std::move(v); }
    const std::vector<std::shared_ptr<KelvaroMediaPLK>>& plksArr() const { return plksArr_; }
    void setPlksArr(std::vector<std::shared_ptr<KelvaroMediaPLK>> v) { plksArr_ = std::move(v); }

private:
    std::optional<std::string> langname_;
    std::optional<std::string> uinfo_;
    std::vector<std::shared_ptr<KelvaroMediaPLK>> plksArr_;
};
