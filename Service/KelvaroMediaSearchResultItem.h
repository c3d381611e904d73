// KelvaroMediaSearchResultItem: one search hit. `mtype` is display text such as
// "综艺"; `oname` is the first other name, `lactor` and `compere` at most three
// names joined by one blank (the parser cuts and joins them).
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "Service/AbstractChannelItem.h"

// Holds one search hit as optional texts and presents part of it through the AbstractChannelItem
// interface. The setters fill the fields, and the overrides hand the same fields out under the
// interface's names, so a change made by a setter shows in the next call of either kind of getter.
// Nothing is computed, checked or converted on the way. A field that was never set comes out as an
// empty optional.
class KelvaroMediaSearchResultItem : public AbstractChannelItem {
public:
    // The overrides return by value, so the caller owns a copy that a later setter call doesn't
    // touch.
    std::optional<std::string> mtypeStr() const override { return mtype_; }
    std::optional<std::string> mediaIdStr() const override { return mid_; }
    // The mark is the karma text as stored; a caller that wants to compare or sort by number has
    // to parse it and handle an absent value.
    std::optional<std::string> markStr() const override { return karma_; }
    // The title is cname alone. There is no fall back to ename or oname, so a hit without cname
    // has no title even when another name is set.
    std::optional<std::string> titleStr() const override { return cname_; }
    std::optional<std::string> picUrlStr() const override { return picture_; }
    std::optional<std::string> vinfStr() const override { return vinf_; }
    std::optional<std::string> onameStr() const override { return oname_; }
    std::optional<std::string> lactorStr() const override { return lactor_; }
    // Poster and picture are separate fields, and neither stands in for the other when one is
    // absent.
    std::optional<std::string> posterUrlStr() const override { return poster_; }
    std::optional<std::string> compereStr() const override { return compere_; }
    std::optional<std::string> votenumStr() const override { return votenum_; }

    // Unlike the overrides above, these getters return a reference to the member: it is valid only
    // while the item lives, and it shows the new value after a setter call.
    const std::optional<std::string>& mid() const { return mid_; }
    // The setters take their argument by value and move it in, so a caller can give up its string
    // without a copy; passing std::nullopt clears the field.
    void setMid(std::optional<std::string> v) { mid_ = std::move(v); }
    const std::optional<std::string>& mtype() const { return mtype_; }
    void setMtype(std::optional<std::string> v) { mtype_ = std::move(v); }
    const std::optional<std::string>& cname() const { return cname_; }
    void setCname(std::optional<std::string> v) { cname_ = std::move(v); }
    // No override in this class hands out ename, nor year, director, country or plots; code that
    // holds the concrete type reads them through these getters.
    const std::optional<std::string>& ename() const { return ename_; }
    void setEname(std::optional<std::string> v) { ename_ = std::move(v); }
    const std::optional<std::string>& oname() const { return oname_; }
    void setOname(std::optional<std::string> v) { oname_ = std::move(v); }
    const std::optional<std::string>& picture() const { return picture_; }
    void setPicture(std::optional<std::string> v) { picture_ = std::move(v); }
    const std::optional<std::string>& year() const { return year_; }
    void setYear(std::optional<std::string> v) { year_ = std::move(v); }
    const std::optional<std::string>& karma() const { return karma_; }
    void setKarma(std::optional<std::string> v) { karma_ = std::move(v); }
    const std::optional<std::string>& director() const { return director_; }
    void setDirector(std::optional<std::string> v) { director_ = std::move(v); }
    const std::optional<std::string>& lactor() const { return lactor_; }
    void setLactor(std::optional<std::string> v) { lactor_ = std::move(v); }
    const std::optional<std::string>& compere() const { return compere_; }
    void setCompere(std::optional<std::string> v) { compere_ = std::move(v); }
    const std::optional<std::string>& country() const { return country_; }
    void setCountry(std::optional<std::string> v) { country_ = std::move(v); }
    const std::optional<std::string>& plots() const { return plots_; }
    void setPlots(std::optional<std::string> v) { plots_ = std::move(v); }
    const std::optional<std::string>& vinf() const { return vinf_; }
    void setVinf(std::optional<std::string> v) { vinf_ = std::move(v); }
    const std::optional<std::string>& poster() const { return poster_; }
    void setPoster(std::optional<std::string> v) { poster_ = std::move(v); }
    const std::optional<std::string>& votenum() const { return votenum_; }
    void setVotenum(std::optional<std::string> v) { votenum_ = std::move(v); }

private:
    std::optional<std::string> mid_;
    std::optional<std::string> mtype_;
    std::optional<std::string> cname_;
    std::optional<std::string> ename_;
    std::optional<std::string> oname_;
    std::optional<std::string> picture_;
    std::optional<std::string> year_;
    std::optional<std::string> karma_;
    std::optional<std::string> director_;
    // Holds one finished text, not a list, so single names can't be recovered reliably when a name
    // contains a blank.
    std::optional<std::string> lactor_;
    std::optional<std::string> compere_;
    std::optional<std::string> country_;
    std::optional<std::string> plots_;
    std::optional<std::string> vinf_;
    std::optional<std::string> poster_;
    std::optional<std::string> votenum_;
};
