// Fuzz target: the download task's playlist reading. Every segment name it
// finds is one line whose path (up to a "?" or "#") ends with ".ts": no
// comment, no surrounding blanks, no line feed; the file it is stored under
// holds no query (names with other control characters or separators are
// refused later, by the task).
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "download/DownloadMediaWrap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    for (const auto& name : DownloadMediaWrap::segmentNamesOfPlaylist(text)) {
        const std::string_view path = std::string_view(name).substr(0, name.find_first_of("?#"));
        const bool endsTs = path.size() >= 3 && path.compare(path.size() - 3, 3, ".ts") == 0;
        if (!endsTs || name.front() == '#' || name.front() == ' ' || name.back() == ' ' ||
            name.find('\n') != std::string::npos)
            std::abort();
        if (DownloadMediaWrap::segmentFileName(name).size() > path.size()) std::abort();
    }
    return 0;
}
