/*
 * Turns picture bytes held in memory into an image by way of a temporary file, removed again
 * before the image is returned.
 */
#include "app/AppImages.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

pellox::ui::Image App_ImageFromBytes(const std::string& bytes) {
    if (bytes.empty()) return {};
    // The picture decoder reads files: the bytes go through a private temporary one.
    std::string path = (std::filesystem::temp_directory_path() / "pellox-picture-XXXXXX").string();
    const int fd = ::mkstemp(path.data());
    if (fd < 0) return {};
    size_t written = 0;
    // One write may take fewer bytes than asked: of 10 bytes with 4 taken, the next round starts
    // at byte 4 with 6 left.
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + written, bytes.size() - written);
        if (n <= 0) break;
        written += static_cast<size_t>(n);
    }
    ::close(fd);
    pellox::ui::Image image = written == bytes.size() ? pellox::ui::Image::fromFile(path) : pellox::ui::Image();
    ::unlink(path.c_str());
    return image;
}
