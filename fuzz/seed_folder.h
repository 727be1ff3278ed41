#pragma once

// What every seed writer shares: the folder named by its one argument, and writing one seed.

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string_view>

namespace zelmor::fuzz {

// The folder to fill, made if missing; without exactly one argument the writer ends with its
// usage.
inline std::filesystem::path seedFolder(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s FOLDER\n", argv[0]);
        std::exit(2);
    }
    const std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    return folder;
}

// A corpus missing a seed would fuzz less without saying so: a seed that cannot be written ends
// the writer.
inline void writeSeed(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    if (!out) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
}

}  // namespace zelmor::fuzz
