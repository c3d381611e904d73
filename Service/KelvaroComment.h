// KelvaroComment: one comment on a media item: the writer's avatar address and
// name, the score, the time of writing, the text and the star rating shown beside
// it. Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/foundation/ArchiveRegistry.h"

class KelvaroComment : public platform::Archivable {
public:
    // Keyed archiving: each field under its own name.
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroComment> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& uhpic() const { return uhpic_; }
    void setUhpic(std::optional<std::string> v) { uhpic_ = std::move(v); }
    const std::optional<std::string>& uname() const { return uname_; }
    void setUname(std::optional<std::string> v) { uname_ = std::move(v); }
    const std::optional<std::string>& score() const { return score_; }
    void setScore(std::optional<std::string> v) { score_ = std::move(v); }
    const std::optional<std::string>& ctime() const { return ctime_; }
    void setCtime(std::optional<std::string> v) { ctime_ = std::move(v); }
    const std::optional<std::string>& content() const { return content_; }
    void setContent(std::optional<std::string> v) { content_ = std::move(v); }
    const std::optional<std::string>& stars() const { return stars_; }
    void setStars(std::optional<std::string> v) { stars_ = std::move(v); }

private:
    std::optional<std::string> uhpic_;
    std::optional<std::string> uname_;
    std::optional<std::string> score_;
    std::optional<std::string> ctime_;
    std::optional<std::string> content_;
    std::optional<std::string> stars_;
};
