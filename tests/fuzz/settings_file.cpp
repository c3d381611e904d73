// Fuzz target: the settings file, read from a home folder of its own.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/device/Log.h"
#include "platform/device/Settings.h"

namespace {

const std::filesystem::path& home() {
    static const std::filesystem::path path = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-fuzz-XXXXXX").string();
        if (!::mkdtemp(pattern.data())) std::abort();
        // Every odd file is warned about; the warnings are not what is tested.
        platform::Log::logger()->set_level(spdlog::level::off);
        std::atexit([] {
            std::error_code ec;
            std::filesystem::remove_all(home(), ec);
        });
        return std::filesystem::path(pattern);
    }();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    {
        std::ofstream out(home() / platform::Settings::kFileName, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    }
    platform::Settings::load(home());
    return 0;
}
