// Checked lookups and the platform's number conversions for Value.
#include "platform/foundation/Value.h"

#include <charconv>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace platform::value {

std::optional<Value> parseJSON(std::string_view text) {
    // With exceptions off, a syntax error comes back as a discarded value, which must not reach
    // the caller.
    Value v = Value::parse(text.begin(), text.end(), nullptr, /*allow_exceptions=*/false);
    if (v.is_discarded()) return std::nullopt;
    return v;
}

std::string toJSON(const Value& v) {
    // Bytes that are not UTF-8 are written as U+FFFD; the library's default handler would throw on
    // them.
    return v.dump(-1, ' ', false, Value::error_handler_t::replace);
}

// The pointer leads into `v` itself, so it holds only while `v` lives and is not changed. Members
// of an ordered object sit in a vector, and adding one can move them all.
const Value* find(const Value& v, std::string_view key) {
    if (!v.is_object()) return nullptr;
    auto it = v.find(key);
    if (it == v.end()) return nullptr;
    return &*it;
}

std::optional<std::string> textAt(const Value& v, std::string_view key) {
    const Value* m = find(v, key);
    // Other kinds are not converted: a member holding 5 answers nothing, not "5".
    if (!m || !m->is_string()) return std::nullopt;
    return m->get<std::string>();
}

namespace {

// The limits are tested before the cast because casting an out-of-range double is undefined. NaN
// would pass both tests, so the caller must rule it out first.
int32_t clampToInt32(double d) {
    if (d >= 2147483647.0) return INT32_MAX;
    if (d <= -2147483648.0) return INT32_MIN;
    return static_cast<int32_t>(d);  // truncates toward zero
}

// Leading decimal integer of a text, after blanks, with an optional sign.
int32_t leadingInt(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    bool negative = false;
    // Takes one sign at most, so "--5" finds no digit and reads as 0.
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t n = 0;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
        n = n * 10 + (s[i] - '0');
        // Stops before n can overflow, however many digits follow. The extra 1 leaves room for
        // "-2147483648", whose digits exceed INT32_MAX by one.
        if (n > static_cast<int64_t>(INT32_MAX) + 1) break;
    }
    if (negative) n = -n;
    if (n > INT32_MAX) return INT32_MAX;
    if (n < INT32_MIN) return INT32_MIN;
    return static_cast<int32_t>(n);
}

double leadingDouble(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\n' || s[i] == '\r')) ++i;
    // from_chars() accepts a leading '-' but not a '+'.
    if (i < s.size() && s[i] == '+') ++i;
    double d = 0;
    // Reads as far as the number goes, whatever the process locale. It also takes "inf" and "nan",
    // so the result need not be finite.
    auto r = std::from_chars(s.data() + i, s.data() + s.size(), d);
    if (r.ec != std::errc()) {
        if (r.ec == std::errc::result_out_of_range) return 0;
        return 0;
    }
    return d;
}

}  // namespace

std::optional<int32_t> toInt32(const Value& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
    if (v.is_number_integer()) {
        // Unsigned values count as integers here too. They are handled apart because one above
        // INT64_MAX would turn negative as int64_t and clamp to the wrong end.
        if (v.is_number_unsigned()) {
            auto u = v.get<uint64_t>();
            return u > static_cast<uint64_t>(INT32_MAX) ? INT32_MAX : static_cast<int32_t>(u);
        }
        auto i = v.get<int64_t>();
        if (i > INT32_MAX) return INT32_MAX;
        if (i < INT32_MIN) return INT32_MIN;
        return static_cast<int32_t>(i);
    }
    if (v.is_number_float()) {
        double d = v.get<double>();
        if (std::isnan(d)) return std::nullopt;
        return clampToInt32(d);
    }
    if (v.is_string()) return leadingInt(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<double> toDouble(const Value& v) {
    if (v.is_boolean()) return v.get<bool>() ? 1.0 : 0.0;
    // Integers beyond 2^53 may be rounded to the nearest double.
    if (v.is_number()) return v.get<double>();
    if (v.is_string()) return leadingDouble(v.get_ref<const std::string&>());
    return std::nullopt;
}

std::optional<float> toFloat(const Value& v) {
    auto d = toDouble(v);
    if (!d) return std::nullopt;
    return static_cast<float>(*d);
}

// A result of 0 can mean a real zero or a value with no number; use toInt32() where the difference
// matters.
int32_t intValue(const Value& v) { return toInt32(v).value_or(0); }
float floatValue(const Value& v) { return toFloat(v).value_or(0.0f); }

std::string formatDouble(double d) {
    if (std::isnan(d)) return "nan";
    if (std::isinf(d)) return d > 0 ? "inf" : "-inf";
    // Also catches negative zero, which to_chars() would print as "-0".
    if (d == 0) return "0";
    char buf[64];
    // The buffer is larger than any shortest double needs, so the error code is not checked. Whole
    // numbers get no ".0", and large ones may use an exponent: 1e21 is "1e+21".
    auto r = std::to_chars(buf, buf + sizeof buf, d);
    return std::string(buf, r.ptr);
}

std::string formatFloat(double d) {
    const float f = static_cast<float>(d);
    // A finite double can still be infinite as a float: 1e300 is therefore printed from the
    // double, as "1e+300".
    if (!std::isfinite(d) || !std::isfinite(f)) return formatDouble(d);
    // What arithmetic leaves of a zero (5.551115e-17) is a zero.
    if (std::fabs(d) < 1e-6) return "0";
    char buf[64];
    // Passing the float is what drops the noise: 0.1 + 0.2 gives "0.3", where the double would
    // give "0.30000000000000004".
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

std::string describe(const Value& v) {
    switch (v.type()) {
        case Value::value_t::string: return v.get<std::string>();
        case Value::value_t::number_integer: return std::to_string(v.get<int64_t>());
        case Value::value_t::number_unsigned: return std::to_string(v.get<uint64_t>());
        case Value::value_t::number_float: return formatDouble(v.get<double>());
        case Value::value_t::boolean: return v.get<bool>() ? "1" : "0";
        case Value::value_t::null: return "<null>";
        // Inside arrays and objects the JSON forms apply: texts keep their quotes and booleans
        // read true or false, not "1" or "0".
        default: return toJSON(v);
    }
}

}  // namespace platform::value
