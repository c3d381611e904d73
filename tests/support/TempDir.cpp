// TempDir: a temporary folder that removes itself.
#include "tests/support/TempDir.h"

#include <stdlib.h>

#include <fstream>
#include <string>

#include <gtest/gtest.h>

namespace platform::test {

// Creates a uniquely named folder with mkdtemp, which fills in the pattern in place, writes files
// below it, and deletes the tree on destruction.
TempDir::TempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kelvaro-test-XXXXXX").string();
    if (!mkdtemp(pattern.data())) {
        ADD_FAILURE() << "mkdtemp failed";
        return;
    }
    path_ = pattern;
}

TempDir::~TempDir() {
    std::error_code ec;
    // An empty path means no folder was made. The error code keeps a failed removal from throwing
    // out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

std::filesystem::path TempDir::write(std::string_view name, std::string_view bytes) const {
    auto file = path_ / std::filesystem::path(name);
    std::filesystem::create_directories(file.parent_path());
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return file;
}

}  // namespace platform::test
