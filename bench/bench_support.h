// Shared pieces of the benchmarks: the best time of several runs of some work, a scratch folder in
// memory (tmpfs) where there is one, so that the disk's pace does not hide the work's, the
// photograph the benchmarks share and the reading of the PPM files the peer tools write.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/support/photo.h"
#include "tests/support/run_command.h"

namespace bench {

template <typename Work>
double BestSeconds(int repeats, Work work) {
    double best = 1e30;
    for (int i = 0; i < repeats; ++i) {
        const auto start = std::chrono::steady_clock::now();
        work();
        best =
            std::min(best, std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    return best;
}

// The best time of a shell command's runs, its output thrown away.
inline double CommandSeconds(int repeats, const std::string& command) {
    return BestSeconds(repeats, [&] { testsupport::RunCommand(command + " >/dev/null 2>&1", nullptr); });
}

// vips's times for an operation ("linear 1.3 -18" : the name, then its arguments after in and
// out) on the image in `in`: its whole run, and a plain copy's taken just before it; the
// operation's own time is the run less the copy.
struct VipsTimes {
    double run, copy;
    double Operation() const { return run - copy; }
};
inline VipsTimes TimeVips(int repeats, const std::string& in, const std::string& operation,
                          const std::string& out) {
    const double copy = CommandSeconds(repeats, "vips copy " + in + " " + out);
    const size_t name = operation.find(' ');
    return {CommandSeconds(
                repeats, "vips " + operation.substr(0, name) + " " + in + " " + out + operation.substr(name)),
            copy};
}

// Made when missing.
inline std::filesystem::path ScratchFolder(const char* name) {
    const std::filesystem::path base =
        std::filesystem::is_directory("/dev/shm") ? "/dev/shm" : std::filesystem::temp_directory_path();
    const std::filesystem::path folder = base / name;
    std::filesystem::create_directories(folder);
    return folder;
}

// A binary PPM of the given size: its rows top first, red, green, blue. False for any other file.
inline bool ReadPpm(const std::string& path, int32_t width, int32_t height, std::vector<uint8_t>* rgb) {
    std::ifstream file(path, std::ios::binary);
    std::string magic;
    int32_t fileWidth = 0, fileHeight = 0, maximum = 0;
    file >> magic >> fileWidth >> fileHeight >> maximum;
    file.get();
    if (magic != "P6" || fileWidth != width || fileHeight != height || maximum != 255) return false;
    rgb->resize(static_cast<size_t>(width) * height * 3);
    file.read(reinterpret_cast<char*>(rgb->data()), static_cast<std::streamsize>(rgb->size()));
    return static_cast<bool>(file);
}

// The rows of an RGB picture (top row first) as the engine keeps them: row 0 the picture's bottom
// row, bytes blue, green, red, each row rowBytes after the one before.
inline void StoreBottomUpBgr(const std::vector<uint8_t>& rgb, int32_t width, int32_t height, uint8_t* rows,
                             size_t rowBytes) {
    const size_t pictureRow = 3 * static_cast<size_t>(width);
    for (int32_t y = 0; y < height; ++y) {
        const uint8_t* source = &rgb[(height - 1 - y) * pictureRow];
        uint8_t* target = rows + y * rowBytes;
        for (size_t x = 0; x < pictureRow; x += 3) {
            target[x] = source[x + 2];
            target[x + 1] = source[x + 1];
            target[x + 2] = source[x];
        }
    }
}

// The photograph named on the command line, or else the benchmarks' 6000 x 4000 one (from
// scripts/photo), scaled by gm to width x height into photo.ppm in the folder; that file's path,
// or empty after saying that the photograph is missing.
inline std::string PreparePhotographPpm(int argc, char** argv, const std::filesystem::path& folder,
                                        int32_t width, int32_t height) {
    const std::string photo = argc > 1 ? argv[1] : test_support::PhotoPath("coffee-6000x4000.jpg");
    if (!std::filesystem::exists(photo)) {
        std::printf("%s is missing: run scripts/photo\n", photo.c_str());
        return "";
    }
    const std::string ppm = (folder / "photo.ppm").string();
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    testsupport::RunCommand("gm convert " + photo + " -resize \"" + size + "!\" -depth 8 ppm:" + ppm,
                            nullptr);
    return ppm;
}

}  // namespace bench
