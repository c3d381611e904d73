// The client's dynamic value: JSON answers, property lists, user info and filter
// dictionaries. Insertion order is kept, so whatever is rendered from a dictionary
// is deterministic. The helpers read values the way the client's records need
// them: checked lookups that never throw, and the platform's number conversions
// (always in the C locale; a NaN or an infinity never becomes an integer).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace platform {

using Value = nlohmann::ordered_json;

namespace value {

// Parses JSON text; nothing for text that is not exactly one JSON value.
std::optional<Value> parseJSON(std::string_view text);
// Compact JSON text of a value.
std::string toJSON(const Value& v);

// The member `key` of an object, or nullptr when `v` is no object or lacks it.
const Value* find(const Value& v, std::string_view key);
// The member `key` when it is a text.
std::optional<std::string> textAt(const Value& v, std::string_view key);

// A 32-bit integer from a number (truncated toward zero, clamped) or from a text
// read as a leading decimal integer ("12abc" is 12, "abc" is 0, clamped on
// overflow). Booleans are 0 or 1. Nothing for other kinds and for NaN.
std::optional<int32_t> toInt32(const Value& v);
// A float from a number or from a text read as a leading decimal number
// ("3.5x" is 3.5, "x" is 0). Nothing for other kinds.
std::optional<float> toFloat(const Value& v);
std::optional<double> toDouble(const Value& v);
// Convenience forms answering 0 where the above answer nothing.
int32_t intValue(const Value& v);
float floatValue(const Value& v);

// The "%@" text form of a value: a text as it is, integers in decimal, reals in
// their shortest exact form ("1.5", "2", "0.1"), booleans as "1" or "0", null as
// "<null>", arrays and objects as compact JSON.
std::string describe(const Value& v);
// Shortest text of a double that reads back as the same double (C locale).
std::string formatDouble(double d);
// Shortest text that reads back as the same single-precision number: how the
// screen's geometry (frames, sizes, offsets, points) is printed, without the
// noise of double arithmetic (12.200000000000001 is "12.2", 83.00000247359276
// is "83"), and a number within a millionth of zero as "0". Beyond the float
// range, as formatDouble.
std::string formatFloat(double d);

}  // namespace value
}  // namespace platform
