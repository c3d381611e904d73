// KelvaroJsonReader: checked reading of reply members into record fields, shared
// by the response parser and the media records' JSON constructors.
//
// A reader keeps one sticky failure flag. Every read that meets a value of the
// wrong JSON type (a list where a text is expected, a text where an object is
// expected, a lookup in something that is not an object) clears ok(); the caller
// fills its record and drops it at the end when ok() is false, so no half-filled
// record ever leaves the parser. Reads never throw.
//
// Rules shared by every answer: JSON null counts as a missing member; a text field
// takes a text as it is and a number or boolean in its "%@" text form; integers
// are read from a number or a text (0 when missing); floats likewise.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/Value.h"

class KelvaroJsonReader {
public:
    bool ok() const { return ok_; }
    // Marks the answer as unusable (for checks the readers cannot make).
    void fail() { ok_ = false; }

    // The member `key` of `obj`; nullptr when it is missing or null. Fails when
    // `obj` is not an object.
    const platform::Value* member(const platform::Value& obj, std::string_view key);

    // A text member: nothing when missing; fails for a list or an object.
    std::optional<std::string> text(const platform::Value& obj, std::string_view key);
    // A value read as text under the same rule (null gives nothing).
    std::optional<std::string> textValue(const platform::Value& v);

    // A 32-bit integer member from a number or a text; 0 when missing.
    int32_t integer(const platform::Value& obj, std::string_view key);
    // A float member from a number or a text; nothing when missing.
    std::optional<float> number(const platform::Value& obj, std::string_view key);

    // A list member: nullptr when missing; fails when it is not a list.
    const platform::Value* list(const platform::Value& obj, std::string_view key);
    // An object member: nullptr when missing; fails when it is not an object.
    const platform::Value* object(const platform::Value& obj, std::string_view key);
    // A list of texts (each element read as text; null or a nested list or object
    // fails). Nothing when the member is missing.
    std::optional<std::vector<std::string>> textList(const platform::Value& obj, std::string_view key);
    // The elements of a list read as texts under the same rule; fails when `list`
    // is not a list.
    std::optional<std::vector<std::string>> texts(const platform::Value& list);

    // True when `v` is an object; fails otherwise (list elements that must be
    // records).
    bool requireObject(const platform::Value& v);
    // True when `v` is a list; fails otherwise (a payload that must be a list).
    bool requireList(const platform::Value& v);

private:
    bool ok_ = true;
};
