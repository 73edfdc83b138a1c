// Writes the geodata files of a program folder's "Data" folder.
//
//   geodata_builder --fixture DATA_FOLDER            a tiny synthetic world, for tests
//   geodata_builder --sources SOURCES DATA_FOLDER    the world from the open-data packages
//                                                    unpacked by fetch_sources.sh
//       [--templates FOLDER]                         and the extract templates that ship, in
//                                                    both folder sets below FOLDER
#include <chrono>
#include <cstdio>
#include <cstring>
#include <exception>
#include <string>

#include "BuildSteps.h"
#include "DataFolderSwap.h"
#include "FixtureData.h"
#include "GeoDataSet.h"
#include "TemplateStep.h"

namespace {
int Usage()
{
    std::fprintf(stderr,
                 "usage: geodata_builder --fixture DATA_FOLDER\n"
                 "       geodata_builder --sources SOURCES_FOLDER DATA_FOLDER [--templates FOLDER]\n");
    return 2;
}
} // namespace

int main(int argc, char** argv)
{
    const auto start = std::chrono::steady_clock::now();
    try {
        TGeoDataSet data;
        std::string out;
        if (argc == 3 && std::strcmp(argv[1], "--fixture") == 0) {
            out = argv[2];
            BuildFixtureData(data);
        } else if ((argc == 4 || (argc == 6 && std::strcmp(argv[4], "--templates") == 0)) &&
                   std::strcmp(argv[1], "--sources") == 0) {
            out = argv[3];
            BuildFromSources(data, argv[2]);
        } else {
            return Usage();
        }
        WriteDataFolder(data, out);
        if (argc == 6) {
            std::printf("extract templates ...\n");
            BuildTemplatesFromSources(argv[2], argv[5]);
        }
    } catch (const std::exception& e) {
        std::fprintf(stderr, "geodata_builder: %s\n", e.what());
        return 1;
    }
    const double secs = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::printf("geodata_builder: done in %.1f s\n", secs);
    return 0;
}
