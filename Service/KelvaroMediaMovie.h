// KelvaroMediaMovie: the detail of a movie and its one playable item, read from
// the detail object's "pinfos". The inherited `mid` is the playable item's id, the
// same value as `movieid`. Keyed-archivable.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroMediaCommon.h"

class KelvaroMediaMovie : public KelvaroMediaCommon {
public:
    // Builds the movie record from a detail object; nothing when a member has
    // the wrong type.
    static std::shared_ptr<KelvaroMediaMovie> initWithJsonDic(const platform::Value& dic);

    // "KelvaroMediaMovie: movieid:%@,medianame:%@,hashid:%@,plk:%@", for logs.
    std::string description() const override;

    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroMediaMovie> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& movieid() const { return movieid_; }
    void setMovieid(std::optional<std::string> v) { movieid_ = std::move(v); }
    const std::optional<std::string>& medianame() const { return medianame_; }
    void setMedianame(std::optional<std::string> v) { medianame_ = std::move(v); }
    const std::optional<std::string>& hashid() const { return hashid_; }
    void setHashid(std::optional<std::string> v) { hashid_ = std::move(v); }
    const std::optional<std::string>& plk() const { return plk_; }
    void setPlk(std::optional<std::string> v) { plk_ = std::move(v); }
    const std::optional<std::string>& purl() const { return purl_; }
    void setPurl(std::optional<std::string> v) { purl_ = std::move(v); }
    const std::optional<std::string>& durl() const { return durl_; }
    void setDurl(std::optional<std::string> v) { durl_ = std::move(v); }

protected:
    void readJsonDic(KelvaroJsonReader& r, const platform::Value& dic) override;
    void decodeFields(platform::KeyedUnarchiver& coder) override;

private:
    std::optional<std::string> movieid_;
    std::optional<std::string> medianame_;
    std::optional<std::string> hashid_;
    std::optional<std::string> plk_;
    std::optional<std::string> purl_;
    std::optional<std::string> durl_;
};
