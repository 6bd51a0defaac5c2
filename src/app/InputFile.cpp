/*
 * Reads a file with plain POSIX calls through one fixed buffer, so memory use does not grow with
 * the file's size.
 */
#include "app/InputFile.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lanesplit {

bool InputFile::read(const std::string& path, const std::function<bool(std::string_view)>& take, std::string& error) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        error = path + ": cannot read the file (" + std::strerror(errno) + ")";
        return false;
    }
    char buffer[16384];
    for (;;) {
        const ssize_t count = ::read(fd, buffer, sizeof buffer);
        // A signal can interrupt read() before any byte arrives; the same read is then tried
        // again.
        if (count < 0 && errno == EINTR) continue;
        if (count < 0) {
            error = path + ": cannot read the file (" + std::strerror(errno) + ")";
            ::close(fd);
            return false;
        }
        // A take() that returns false still counts as success.
        if (count == 0 || !take(std::string_view(buffer, static_cast<std::size_t>(count)))) break;
    }
    ::close(fd);
    return true;
}

}  // namespace lanesplit
