// The client's logger (spdlog). One process-wide logger named "kelvaro" writing to
// a stderr console sink; until attachConsole chooses another level the console
// shows warnings and errors only, so tests stay quiet. Safe from any thread.
#pragma once

#include <memory>

#include <spdlog/spdlog.h>

namespace platform {

class Log {
public:
    // The shared logger; always valid.
    static std::shared_ptr<spdlog::logger> logger();
    // Shows messages at `level` and above on stderr (spdlog::level::off
    // silences the console).
    static void attachConsole(spdlog::level::level_enum level);
};

}  // namespace platform
