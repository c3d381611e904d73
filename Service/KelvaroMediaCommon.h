// KelvaroMediaCommon: a media item's detail (description, cast, score), the base
// of the three kinds KelvaroMediaMovie ("movie"), KelvaroMediaTV ("tv", "cartoon")
// and KelvaroMediaVariety ("variety"). Built from the "data" object of the
// media-detail answer, or empty and filled by hand (a downloaded item's play).
// `mid` keys the cached detail. Keyed-archivable; an archive restores the kind it
// was written from.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/KelvaroJsonReader.h"
#include "platform/foundation/ArchiveRegistry.h"
#include "platform/foundation/Value.h"

class KelvaroMediaCommon : public platform::Archivable {
public:
    virtual ~KelvaroMediaCommon();

    // Builds the base record from a detail object; nothing when it is no object
    // or a member has the wrong type (a text where a list is expected, ...).
    static std::shared_ptr<KelvaroMediaCommon> initWithJsonDic(const platform::Value& dic);

    // Joins array[from] up to (not including) array[to], never past the end,
    // with `joined` between them; nothing when `from` is not below the count.
    static std::optional<std::string> componentsInArrayWithJoinedStringFromIndexToIndex(
        const std::vector<std::string>& array, const std::string& joined, size_t from, size_t to);

    // "mname[%@],picture[%@],director[%@]", for logs.
    virtual std::string description() const;

    // Keyed archiving: the base fields, then each kind's own, under their names.
    // An archive restores the kind it was written from (by its recorded class).
    void encodeWithCoder(platform::KeyedArchiver& coder) const override;
    static std::shared_ptr<KelvaroMediaCommon> decode(platform::KeyedUnarchiver& coder);

    const std::optional<std::string>& mid() const { return mid_; }
    void setMid(std::optional<std::string> v) { mid_ = std::move(v); }
    const std::optional<std::string>& mtype() const { return mtype_; }
    void setMtype(std::optional<std::string> v) { mtype_ = std::move(v); }
    const std::optional<std::string>& name() const { return name_; }
    void setName(std::optional<std::string> v) { name_ = std::move(v); }
    const std::optional<std::string>& picture() const { return picture_; }
    void setPicture(std::optional<std::string> v) { picture_ = std::move(v); }
    const std::optional<std::string>& karma() const { return karma_; }
    void setKarma(std::optional<std::string> v) { karma_ = std::move(v); }
    const std::optional<std::string>& votenum() const { return votenum_; }
    void setVotenum(std::optional<std::string> v) { votenum_ = std::move(v); }
    const std::optional<std::string>& lactor() const { return lactor_; }
    void setLactor(std::optional<std::string> v) { lactor_ = std::move(v); }
    const std::optional<std::string>& compere() const { return compere_; }
    void setCompere(std::optional<std::string> v) { compere_ = std::move(v); }
    const std::optional<std::string>& director() const { return director_; }
    void setDirector(std::optional<std::string> v) { director_ = std::move(v); }
    const std::optional<std::string>& cates() const { return cates_; }
    void setCates(std::optional<std::string> v) { cates_ = std::move(v); }
    const std::optional<std::string>& rinfo() const { return rinfo_; }
    void setRinfo(std::optional<std::string> v) { rinfo_ = std::move(v); }
    const std::optional<std::string>& plots() const { return plots_; }
    void setPlots(std::optional<std::string> v) { plots_ = std::move(v); }
    const std::optional<std::string>& stars() const { return stars_; }
    void setStars(std::optional<std::string> v) { stars_ = std::move(v); }
    const std::optional<std::string>& behind() const { return behind_; }
    void setBehind(std::optional<std::string> v) { behind_ = std::move(v); }

protected:
    // Reads this kind's fields from the detail object; each kind reads the base
    // fields first.
    virtual void readJsonDic(KelvaroJsonReader& r, const platform::Value& dic);

    // Creates a record of kind T and reads it from the detail object; nothing when
    // the reader met a wrong type anywhere.
    template <class T>
    static std::shared_ptr<T> buildFromJsonDic(const platform::Value& dic) {
        KelvaroJsonReader r;
        auto m = std::make_shared<T>();
        static_cast<KelvaroMediaCommon&>(*m).readJsonDic(r, dic);
        if (!r.ok()) return nullptr;
        return m;
    }

    // Restores this kind's fields from an archive; each kind restores the base
    // fields first.
    virtual void decodeFields(platform::KeyedUnarchiver& coder);

    template <class T>
    static std::shared_ptr<T> decodeAs(platform::KeyedUnarchiver& coder) {
        auto m = std::make_shared<T>();
        static_cast<KelvaroMediaCommon&>(*m).decodeFields(coder);
        return m;
    }

private:
    std::optional<std::string> mid_;
    std::optional<std::string> mtype_;
    std::optional<std::string> name_;
    std::optional<std::string> picture_;
    std::optional<std::string> karma_;
    std::optional<std::string> votenum_;
    std::optional<std::string> lactor_;
    std::optional<std::string> compere_;
    std::optional<std::string> director_;
    std::optional<std::string> cates_;
    std::optional<std::string> rinfo_;
    std::optional<std::string> plots_;
    std::optional<std::string> stars_;
    std::optional<std::string> behind_;
};
