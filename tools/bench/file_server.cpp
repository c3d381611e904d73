// The app's file server on its own, for tools/bench/file_server.sh, which
// measures it against nginx serving the same folder: serves ROOT on
// 127.0.0.1:PORT until standard input closes.
//
//   bench_file_server ROOT PORT
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <string>

#include "platform/net/FileServer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s ROOT PORT\n", argv[0]);
        return 2;
    }
    platform::FileServer server(argv[1], std::atoi(argv[2]));
    if (!server.start()) return 1;
    std::printf("serving on %d\n", server.port());
    std::fflush(stdout);
    std::string line;
    while (std::getline(std::cin, line)) {
    }
    return 0;
}
