// A helper of the end-to-end scripts: reads a PNG with the client's own image
// codec and prints its size ("640x960"), then one "r,g,b,a" line for each
// X Y pair asked for. Exit code 1 when the file is no picture.
//
//   png_probe FILE.png [X Y]...
#include <cstdio>
#include <cstdlib>

#include "platform/foundation/Files.h"
#include "platform/image/ImageCodec.h"

using namespace platform;

int main(int argc, char** argv) {
    if (argc < 2) {
        std::fprintf(stderr, "usage: png_probe FILE.png [X Y]...\n");
        return 2;
    }
    auto bytes = Files::read(argv[1]);
    auto bitmap = bytes ? ImageCodec::decode(*bytes) : std::nullopt;
    if (!bitmap) {
        std::fprintf(stderr, "png_probe: %s is no picture\n", argv[1]);
        return 1;
    }
    std::printf("%dx%d\n", bitmap->width(), bitmap->height());
    for (int i = 2; i + 1 < argc; i += 2) {
        auto p = bitmap->pixel(std::atoi(argv[i]), std::atoi(argv[i + 1]));
        std::printf("%d,%d,%d,%d\n", p.r, p.g, p.b, p.a);
    }
    return 0;
}
