#include "platform/foundation/WholeFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

namespace pellox::foundation {
namespace {

bool failed(std::string* error, const std::string& what, const std::string& path, int cause) {
    if (error) *error = what + " " + path + ": " + std::strerror(cause);
    return false;
}

bool writeAll(int fd, std::string_view bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return false;
        if (n == 0) {
            errno = ENOSPC;
            return false;
        }
        done += static_cast<size_t>(n);
    }
    return true;
}

}  // namespace

bool writeFileWhole(const std::string& path, std::string_view bytes, std::string* error, unsigned mode) {
    std::string temp = path + ".XXXXXX";
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);  // made 0600, never over another file
    if (fd < 0) return failed(error, "cannot make a file beside", path, errno);
    const char* step = nullptr;
    int cause = 0;
    if (::fchmod(fd, static_cast<mode_t>(mode)) != 0) step = "cannot set the rights of";
    else if (!writeAll(fd, bytes)) step = "cannot write";
    // On the disk before the rename, so that a crash after it never finds the new name empty.
    else if (::fsync(fd) != 0) step = "cannot flush";
    if (step) cause = errno;
    if (::close(fd) != 0 && !step) {
        step = "cannot close";
        cause = errno;
    }
    if (!step && ::rename(temp.c_str(), path.c_str()) != 0) {
        step = "cannot replace";
        cause = errno;
    }
    if (!step) return true;
    ::unlink(temp.c_str());
    return failed(error, step, path, cause);
}

bool copyFileWhole(const std::string& source, const std::string& target, std::string* error) {
    const int fd = ::open(source.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return failed(error, "cannot open", source, errno);
    // The copy is no more open to others than its source (a store is the user's alone).
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int cause = errno;
        ::close(fd);
        return failed(error, "cannot read", source, cause);
    }
    std::string bytes;
    char buffer[16384];
    while (true) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int cause = errno;
            ::close(fd);
            return failed(error, "cannot read", source, cause);
        }
        if (n == 0) break;
        bytes.append(buffer, static_cast<size_t>(n));
    }
    ::close(fd);
    return writeFileWhole(target, bytes, error, st.st_mode & 0777);
}

}  // namespace pellox::foundation
