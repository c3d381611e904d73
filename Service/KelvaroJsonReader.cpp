// KelvaroJsonReader: the checked member readers with their sticky failure flag.
#include "Service/KelvaroJsonReader.h"

using namespace platform;

// Reads members out of a JSON tree and records wrong types in ok_, which nothing here sets back to
// true, so one reader serves one answer. The typed readers look their value up through member, and
// returned pointers refer into the caller's tree and last no longer than it does.
const Value* KelvaroJsonReader::member(const Value& obj, std::string_view key) {
    if (!obj.is_object()) {
        ok_ = false;
        return nullptr;
    }
    const Value* m = value::find(obj, key);
    // Missing and null look the same to callers, and neither is a failure.
    if (!m || m->is_null()) return nullptr;
    return m;
}

std::optional<std::string> KelvaroJsonReader::textValue(const Value& v) {
    if (v.is_null()) return std::nullopt;
    if (v.is_string()) return v.get<std::string>();
    if (v.is_number() || v.is_boolean()) return value::describe(v);
    // Only lists and objects get this far.
    ok_ = false;
    return std::nullopt;
}

std::optional<std::string> KelvaroJsonReader::text(const Value& obj, std::string_view key) {
    const Value* m = member(obj, key);
    if (!m) return std::nullopt;
    return textValue(*m);
}

int32_t KelvaroJsonReader::integer(const Value& obj, std::string_view key) {
    const Value* m = member(obj, key);
    if (!m) return 0;
    // A present value that does not convert fails the reader, so the 0 returned then differs from
    // a missing member's 0 only by ok().
    auto n = value::toInt32(*m);
    if (!n) {
        ok_ = false;
        return 0;
    }
    return *n;
}

std::optional<float> KelvaroJsonReader::number(const Value& obj, std::string_view key) {
    const Value* m = member(obj, key);
    if (!m) return std::nullopt;
    auto f = value::toFloat(*m);
    // An empty result means either missing or unreadable; the flag tells which.
    if (!f) ok_ = false;
    return f;
}

const Value* KelvaroJsonReader::list(const Value& obj, std::string_view key) {
    const Value* m = member(obj, key);
    // A null m skips the test and is returned as it is, so a missing list does not fail.
    if (m && !m->is_array()) {
        ok_ = false;
        return nullptr;
    }
    return m;
}

const Value* KelvaroJsonReader::object(const Value& obj, std::string_view key) {
    const Value* m = member(obj, key);
    if (m && !m->is_object()) {
        ok_ = false;
        return nullptr;
    }
    return m;
}

std::optional<std::vector<std::string>> KelvaroJsonReader::textList(const Value& obj, std::string_view key) {
    const Value* l = list(obj, key);
    if (!l) return std::nullopt;
    return texts(*l);
}

std::optional<std::vector<std::string>> KelvaroJsonReader::texts(const Value& list) {
    if (!requireList(list)) return std::nullopt;
    std::vector<std::string> out;
    out.reserve(list.size());
    for (const Value& e : list) {
        auto t = textValue(e);
        if (!t) {
            // Needed for null elements, which textValue answers with nothing but does not count as
            // a failure. Skipping them would shift later texts to other positions.
            ok_ = false;
            return std::nullopt;
        }
        out.push_back(std::move(*t));
    }
    return out;
}

bool KelvaroJsonReader::requireObject(const Value& v) {
    if (!v.is_object()) ok_ = false;
    // Answers for this value alone, not with ok_, which may already be false from an earlier read.
    return v.is_object();
}

bool KelvaroJsonReader::requireList(const Value& v) {
    if (!v.is_array()) ok_ = false;
    return v.is_array();
}
