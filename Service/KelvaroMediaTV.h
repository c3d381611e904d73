// KelvaroMediaTV: the detail of a series or cartoon with its language versions,
// each with its episodes; the screens and players use only the first version.
// Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaLang.h"

class KelvaroMediaTV : public KelvaroMediaCommon {
public:
    // Builds the series record from a detail object; nothing when a member has
    // the wrong type.
    static std::shared_ptr<KelvaroMediaTV> initWithJsonDic(const platform::Value& dic);

    // The task name of the first episode of version `indexOfLang` whose hash id is
    // `hashid`; nothing when none has it or the version does not exist.
    std::optional<std::string> taskNameIndexOfLang(const std::optional<std::string>& hashid, size_t indexOfLang) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroMediaTV> decode(platform::KeyedUnarchiver& coder);

    const std::vector<std::shared_ptr<KelvaroMediaLang>>& mediaLangsArr() const { return mediaLangsArr_; }
    void setMediaLangsArr(std::vector<std::shared_ptr<KelvaroMediaLang>> v) { mediaLangsArr_ = std::move(v); }

protected:
    void readJsonDic(KelvaroJsonReader& r, const platform::Value& dic) override;
    void decodeFields(platform::KeyedUnarchiver& coder) override;

private:
    std::vector<std::shared_ptr<KelvaroMediaLang>> mediaLangsArr_;
};
