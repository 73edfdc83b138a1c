// A development mirror for the tile download: serves a folder of tiles over
// HTTP on 127.0.0.1 until stopped, with the mirror list that points at itself.
//
//   ormelind_dev_mirror <folder> [port]
//
// The folder holds "Topo/..." and "Veg/..." tile files as a mirror offers them;
// the mirror list is served as "/Data/OL20/Path.txt" (made in the folder when
// it is not there). Point the editor at it in its INI file:
//   [Internet]
//   Host=http://127.0.0.1:<port>/
//   AllowHttp=1
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tools/dev_mirror/LoopbackHttpServer.h"

namespace {
volatile std::sig_atomic_t stopped = 0;
void OnSignal(int) { stopped = 1; }
} // namespace

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: %s <folder> [port]\n", argv[0]);
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    if (!std::filesystem::is_directory(folder)) {
        std::fprintf(stderr, "%s: not a folder\n", argv[1]);
        return 1;
    }
    const int port = argc == 3 ? std::atoi(argv[2]) : 8642;
    if (port < 1 || port > 65535) {
        std::fprintf(stderr, "%s: not a port\n", argv[2]);
        return 2;
    }
    TLoopbackHttpServer server;
    if (!server.Start(uint16_t(port))) {
        std::fprintf(stderr, "port %d on 127.0.0.1 cannot be had\n", port);
        return 1;
    }
    const std::filesystem::path list = folder / "Data" / "OL20" / "Path.txt";
    if (!std::filesystem::exists(list)) {
        std::filesystem::create_directories(list.parent_path());
        std::ofstream(list, std::ios::binary) << "01" << server.BaseAddress() << "\r\n";
    }
    server.ServeFolder(folder.string());
    std::signal(SIGINT, OnSignal);
    std::signal(SIGTERM, OnSignal);
    std::printf("serving %s at %s/ (Ctrl+C ends)\n", folder.string().c_str(), server.BaseAddress().c_str());
    std::fflush(stdout);
    while (!stopped)
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
    server.Stop();
    return 0;
}
