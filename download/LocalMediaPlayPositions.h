// LocalMediaPlayPositions: the resume positions of downloaded items, kept in
// the changeStateTime of their LocalMedia rows (the download store), found
// by hash id. The player reads one when a local play starts and writes it at
// the end. Safe from any thread (each call is one statement).
#pragma once

#include "core/LocalPlayPositionPort.h"

class LocalMediaPlayPositions : public LocalPlayPositionPort {
public:
    std::optional<std::string> FindPlayPosition(const std::string& hashId) override;
    // False when no row has the hash id or the write failed.
    bool UPdatePlayLocalPositonTime(const std::string& hashId, const std::string& changeStateTime) override;
};
