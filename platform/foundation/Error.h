// An error value as the platform's frameworks hand it around: a domain text,
// an integer code and optional user information (null when there is none).
// A plain value; copy it freely.
#pragma once

#include <string>

#include "platform/foundation/Value.h"

namespace platform {

struct Error {
    std::string domain;
    int code = 0;
    Value userInfo;  // null: no user information

    bool operator==(const Error&) const = default;
};

}  // namespace platform
