// KelvaroRecordCoding: what the records' archive decoders share. Archives are
// files on disk and may be corrupt or planted: a list of records that holds a
// null record is refused, so every restored list holds real records only.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/foundation/KeyedUnarchiver.h"

class KelvaroRecordCoding {
public:
    // The list of records under `key` (empty when missing); a null element fails
    // the archive.
    template <class T>
    static std::vector<std::shared_ptr<T>> decodeRecords(platform::KeyedUnarchiver& coder, std::string_view key) {
        auto records = coder.decode<std::vector<std::shared_ptr<T>>>(key);
        if (!allPresent(records)) {
            coder.fail();
            return {};
        }
        return records;
    }

    // A dictionary from texts to lists of records under `key` (nothing when
    // missing); a null element fails the archive.
    template <class T>
    static std::optional<std::map<std::string, std::vector<std::shared_ptr<T>>>> decodeRecordLists(
        platform::KeyedUnarchiver& coder, std::string_view key) {
        auto lists = coder.decode<std::optional<std::map<std::string, std::vector<std::shared_ptr<T>>>>>(key);
        if (!lists) return std::nullopt;
        for (const auto& [name, records] : *lists) {
            if (!allPresent(records)) {
                coder.fail();
                return std::nullopt;
            }
        }
        return lists;
    }

private:
    template <class T>
    static bool allPresent(const std::vector<std::shared_ptr<T>>& records) {
        for (const auto& r : records) {
            if (!r) return false;
        }
        return true;
    }
};
