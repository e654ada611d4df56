/*
 * Spoils a store's file in place or blocks the way to it, and undoes the blocking. damage() reads
 * the whole file, changes the bytes in memory and writes them back, while obstruct() and clear()
 * are a pair that must get the same file and obstacle.
 */
#include "edbfixture/Damage.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <system_error>

namespace edbfixture {

std::string fileBytes(const std::string& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

bool damage(const std::string& file, Damage how) {
    std::string bytes = fileBytes(file);
    switch (how) {
        case Damage::RandomBytes: {
            // The fixed seed gives the same bytes on each run, so a failure can be repeated.
            std::mt19937 random(16);
            bytes.assign(16 * 1024, '\0');
            for (char& c : bytes) c = static_cast<char>(random());
            break;
        }
        case Damage::CutToNothing: bytes.clear(); break;
        case Damage::ZeroedPage: {
            // Keeps the reads at offsets 16 and 17 within the file.
            if (bytes.size() < 100) return false;
            // The page size is the header's big-endian 16-bit value at offset 16 (1: 65536).
            size_t page = (static_cast<unsigned char>(bytes[16]) << 8) | static_cast<unsigned char>(bytes[17]);
            if (page == 1) page = 65536;
            if (page == 0 || bytes.size() % page != 0) return false;
            // Bytes 0x10 0x00 give a page of 4096; a file of 12288 bytes is then zeroed from 8192
            // on and keeps its length. In a file of one page this is the page with the header.
            bytes.replace(bytes.size() - page, page, page, '\0');
            break;
        }
    }
    std::ofstream out(file, std::ios::binary | std::ios::trunc);
    // Flushed here so that a failed write shows in the result instead of being lost in the
    // destructor.
    return static_cast<bool>(out << bytes << std::flush);
}

namespace {

namespace fs = std::filesystem;

std::string setAside(const std::string& file) { return file + ".out-of-the-way"; }

bool readOnly(const fs::path& path, bool on) {
    std::error_code ec;
    if (on) {
        fs::permissions(path, fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                        fs::perm_options::remove, ec);
    } else {
        fs::permissions(path, fs::perms::owner_write, fs::perm_options::add, ec);
    }
    return !ec;
}

}  // namespace

bool obstruct(const std::string& file, Obstacle how) {
    std::error_code ec;
    switch (how) {
        case Obstacle::FolderInPlace:
            // The file must move away first, since a folder cannot be made under a name in use.
            fs::rename(file, setAside(file), ec);
            if (!ec) fs::create_directory(file, ec);
            return !ec;
        case Obstacle::ReadOnlyFile: return readOnly(file, true);
        case Obstacle::ReadOnlyFolder: return readOnly(fs::path(file).parent_path(), true);
    }
    return false;
}

bool clear(const std::string& file, Obstacle how) {
    std::error_code ec;
    switch (how) {
        case Obstacle::FolderInPlace:
            // Removes only an empty folder: if something was put in it, this fails and the file
            // stays set aside.
            fs::remove(file, ec);
            if (!ec) fs::rename(setAside(file), file, ec);
            return !ec;
        case Obstacle::ReadOnlyFile: return readOnly(file, false);
        case Obstacle::ReadOnlyFolder: return readOnly(fs::path(file).parent_path(), false);
    }
    return false;
}

}  // namespace edbfixture
