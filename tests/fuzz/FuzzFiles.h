// For harnesses of parsers that read files: a private folder for the run, and the input
// written to a file in it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <unistd.h>

namespace fuzzfiles {

// A fresh folder, removed at exit: in memory where the system offers it, since a file
// rewritten on a disk is flushed at every close (the run would wait on the disk). Never
// destroyed: a static path would go before the removal registered while it was made.
inline const std::filesystem::path& folder() {
    static const std::filesystem::path* const dir = [] {
        std::error_code ec;
        const std::filesystem::path base =
            std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
        std::string pattern = (base / "pellox-fuzz-XXXXXX").string();
        if (!mkdtemp(pattern.data())) std::abort();
        std::atexit([] { std::error_code ec; std::filesystem::remove_all(folder(), ec); });
        return new std::filesystem::path(pattern);
    }();
    return *dir;
}

// Writes the bytes to a file of the folder; its path.
inline std::string write(const std::string& name, const uint8_t* data, size_t size) {
    const std::filesystem::path path = folder() / name;
    std::ofstream(path, std::ios::binary | std::ios::trunc).write(reinterpret_cast<const char*>(data),
                                                                  static_cast<std::streamsize>(size));
    return path.string();
}

// What the parsers say on the console would drown libFuzzer's own report.
inline void quiet() {
    if (!std::freopen("/dev/null", "w", stdout)) std::abort();
}

}  // namespace fuzzfiles
