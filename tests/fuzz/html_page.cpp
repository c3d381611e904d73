// Fuzz target: a web page laid out and drawn by the page engine through its
// container (fonts, text runs, form controls and their values, borders,
// backgrounds, pictures), at a phone's width and at a very narrow one.
#include <cstddef>
#include <cstdint>
#include <string>

#include "platform/ui/HtmlDocument.h"
#include "platform/ui/HtmlPageContainer.h"
#include "platform/ui/RecordingDrawingContext.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string html(reinterpret_cast<const char*>(data), size);
    const auto forms = platform::HtmlDocument::parse(html);
    platform::HtmlPageContainer page(html, "file:///bundle/page.html");
    for (platform::Size viewport : {platform::Size{320, 416}, platform::Size{7, 30}}) {
        page.layout(viewport, forms);
        platform::RecordingDrawingContext context;
        page.draw(context, platform::Rect(0, 0, viewport.width, viewport.height), forms);
    }
    return 0;
}
