// KelvaroMediaVariety: the detail of a variety show with its issues in answer
// order; `userInfo` keeps the answer's "uinfo". Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroMediaCommon.h"
#include "Service/KelvaroMediaPLK.h"

class KelvaroMediaVariety : public KelvaroMediaCommon {
public:
    // Builds the variety-show record from a detail object; nothing when a member has
    // the wrong type.
    static std::shared_ptr<KelvaroMediaVariety> initWithJsonDic(const platform::Value& dic);

    // The task name of the first issue whose hash id is `hashid`; nothing when
    // none has it.
    std::optional<std::string> taskName(const std::optional<std::string>& hashid) const;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroMediaVariety> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& userInfo() const { return userInfo_; }
    void setUserInfo(std::optional<std::string> v) { userInfo_ = std::move(v); }
    const std::vector<std::shared_ptr<KelvaroMediaPLK>>& plksArr() const { return plksArr_; }
    void setPlksArr(std::vector<std::shared_ptr<KelvaroMediaPLK>> v) { plksArr_ = std::move(v); }

protected:
    void readJsonDic(KelvaroJsonReader& r, const platform::Value& dic) override;
    void decodeFields(platform::KeyedUnarchiver& coder) override;

private:
    std::optional<std::string> userInfo_;
    std::vector<std::shared_ptr<KelvaroMediaPLK>> plksArr_;
};
