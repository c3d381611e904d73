// LocalPlayPositionStandIn: local resume positions until the download store
// exists: there are no task rows, so every local play starts at 0 and its
// position is not kept.
#pragma once

#include "core/LocalPlayPositionPort.h"

class LocalPlayPositionStandIn : public LocalPlayPositionPort {
public:
    std::optional<std::string> FindPlayPosition(const std::string&) override { return std::nullopt; }
    bool UPdatePlayLocalPositonTime(const std::string&, const std::string&) override { return false; }
};
