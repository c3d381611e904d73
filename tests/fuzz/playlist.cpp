// Fuzz target: the download task's playlist reading. Every segment name it
// finds is one ".ts" line: no comment, no surrounding blanks, no line feed
// (names with other control characters are refused later, by the task).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "download/DownloadMediaWrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& name : DownloadMediaWrap::segmentNamesOfPlaylist(text)) {
        const bool endsTs = name.size() >= 3 && name.compare(name.size() - 3, 3, ".ts") == 0;
        if (!endsTs || name.front() == '#' || name.front() == ' ' || name.back() == ' ' ||
            name.find('\n') != std::string::npos)
            std::abort();
    }
    return 0;
}
