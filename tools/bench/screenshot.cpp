// Rendering the home page to PNG: the client launched as the console launches
// it (the demo catalogue service on loopback), then the screen rendered at
// scale 2 and encoded, frame after frame. Prints the milliseconds per frame
// for rendering, for encoding with the client's image codec and for both (the
// goal is under 20 ms). References measured in the same run: the same codec
// encoding a canvas that was only filled (what drawing the views adds), and
// cairo's own libpng writer encoding the same frame (what the codec costs).
//
//   bench_screenshot [frames=100]
#include <cairo.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#include "core/AppDelegate.h"
#include "platform/device/Log.h"
#include "platform/device/Settings.h"
#include "platform/foundation/Paths.h"
#include "platform/foundation/RunLoop.h"
#include "platform/image/ImageCodec.h"
#include "platform/ui/Application.h"
#include "platform/ui/Screen.h"
#include "platform/ui/ScreenRenderer.h"
#include "tests/support/TempDir.h"
#include "tools/demo/DemoService.h"

using namespace platform;

namespace {

double msSince(std::chrono::steady_clock::time_point since) {
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

}  // namespace

int main(int argc, char** argv) {
    int frames = argc > 1 ? std::max(1, std::atoi(argv[1])) : 100;
    Log::attachConsole(spdlog::level::warn);
    RunLoop::main().adoptCurrentThread();
    test::TempDir home;
    Paths::setHome(home.path());
    Paths::setResources(KELVARO_RESOURCE_DIR);
    Settings::Loaded loaded = Settings::load(home.path());
    auto demo = demo::DemoService::startForConsole(loaded.settings, home.path(), 0);
    Settings::setCurrent(loaded.settings);
    Screen::setSize(Size{320, 480}, 2);
    auto& app = Application::shared();
    app.setDelegate(std::make_shared<AppDelegate>());
    app.launch();
    RunLoop::main().runFor(0.5);  // the home page settles (its badge, the focus count)

    Bitmap first = ScreenRenderer::renderScreen(2);
    if (first.width() != 640 || first.height() != 960) {
        std::fprintf(stderr, "bench_screenshot: the screen rendered as %dx%d\n", first.width(), first.height());
        return 1;
    }
    double render = 0, encode = 0;
    size_t bytes = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        Bitmap frame = ScreenRenderer::renderScreen(2);
        render += msSince(t0);
        auto t1 = std::chrono::steady_clock::now();
        auto png = ImageCodec::encodePNG(frame);
        encode += msSince(t1);
        bytes = png ? png->size() : 0;
    }
    // The reference: a canvas of the same size, only filled, encoded the same way.
    double reference = 0;
    for (int i = 0; i < frames; ++i) {
        auto t0 = std::chrono::steady_clock::now();
        Bitmap flat(640, 960);
        flat.fill(0, 0, 640, 960, {30, 33, 38, 255});
        auto png = ImageCodec::encodePNG(flat);
        reference += msSince(t0);
        if (!png) return 1;
    }
    // The reference encoder: cairo's PNG writer (libpng) on the same frame.
    double cairoEncode = 0;
    {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960);
        cairo_surface_flush(surface);
        unsigned char* data = cairo_image_surface_get_data(surface);
        int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < 960; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
            for (int x = 0; x < 640; ++x) {
                auto p = first.pixel(x, y);
                row[x] = (uint32_t{p.a} << 24) | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
            }
        }
        cairo_surface_mark_dirty(surface);
        size_t written = 0;
        auto sink = [](void* closure, const unsigned char*, unsigned int length) {
            *static_cast<size_t*>(closure) += length;
            return CAIRO_STATUS_SUCCESS;
        };
        for (int i = 0; i < frames; ++i) {
            auto t0 = std::chrono::steady_clock::now();
            cairo_surface_write_to_png_stream(surface, sink, &written);
            cairoEncode += msSince(t0);
        }
        cairo_surface_destroy(surface);
    }
    render /= frames, encode /= frames, reference /= frames, cairoEncode /= frames;
    double total = render + encode;
    std::printf("home page at scale 2 (640x960), %d frames, PNG of %zu bytes\n", frames, bytes);
    std::printf("  render            %7.2f ms/frame\n", render);
    std::printf("  encode PNG        %7.2f ms/frame\n", encode);
    std::printf("  render + encode   %7.2f ms/frame  (goal < 20 ms: %s, %.2f of the goal)\n", total,
                total < 20 ? "met" : "missed", total / 20);
    std::printf("  reference: a filled canvas encoded  %7.2f ms/frame  (home page / reference %.2f)\n", reference,
                total / reference);
    std::printf("  reference: cairo's libpng writer, same frame  %7.2f ms/frame  (codec / libpng %.2f)\n", cairoEncode,
                encode / cairoEncode);
    return 0;
}
