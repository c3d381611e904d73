// LocalPlayPositionPort: where a downloaded item's resume position lives: the
// changeStateTime of its task row in the download store, found by hash id.
// The player reads it when a local play starts and writes it at the end.
#pragma once

#include <optional>
#include <string>

class LocalPlayPositionPort {
public:
    virtual ~LocalPlayPositionPort() = default;
    // The row's changeStateTime; nothing when no task has the hash id.
    virtual std::optional<std::string> FindPlayPosition(const std::string& hashId) = 0;
    // Sets changeStateTime of the task row with the hash id; false when not stored.
    virtual bool UPdatePlayLocalPositonTime(const std::string& hashId, const std::string& changeStateTime) = 0;
};
