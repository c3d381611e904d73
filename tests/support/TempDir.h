// A fresh temporary folder for one test (mkdtemp under the system's temporary
// folder), removed with everything in it when the object goes.
//
//   TempDir dir;
//   auto file = dir.path() / "a.txt";
#pragma once

#include <filesystem>
#include <string_view>

namespace platform::test {

class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to path()/name (creating folders on the way) and returns its path.
    std::filesystem::path write(std::string_view name, std::string_view bytes) const;

private:
    std::filesystem::path path_;
};

}  // namespace platform::test
