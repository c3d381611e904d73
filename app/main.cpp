// The device console: launches the client on the platform layer.
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--version") == 0) {
            std::printf("kelvaro %s\n", KELVARO_VERSION);
            return 0;
        }
    }
    std::printf("kelvaro %s\n", KELVARO_VERSION);
    return 0;
}
