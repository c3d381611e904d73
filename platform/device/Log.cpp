// The process-wide logger and its stderr console sink.
#include "platform/device/Log.h"

#include <mutex>

#include <spdlog/sinks/stdout_sinks.h>

namespace platform {

namespace {

struct LogState {
    std::shared_ptr<spdlog::sinks::stderr_sink_mt> console;
    std::shared_ptr<spdlog::logger> logger;
};

LogState& state() {
    static LogState s = [] {
        LogState st;
        st.console = std::make_shared<spdlog::sinks::stderr_sink_mt>();
        st.console->set_level(spdlog::level::warn);
        // Not registered with spdlog's registry: no name clash with other loggers.
        st.logger = std::make_shared<spdlog::logger>("kelvaro", st.console);
        st.logger->set_level(spdlog::level::warn);
        st.logger->set_pattern("[%H:%M:%S.%e] [%l] %v");
        st.logger->flush_on(spdlog::level::warn);
        return st;
    }();
    return s;
}

}  // namespace

std::shared_ptr<spdlog::logger> Log::logger() { return state().logger; }

void Log::attachConsole(spdlog::level::level_enum level) {
    // The logger's own level follows the console, so messages nobody will see
    // are not even formatted.
    state().console->set_level(level);
    state().logger->set_level(level);
}

}  // namespace platform
