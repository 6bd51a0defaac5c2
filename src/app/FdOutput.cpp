#include "app/FdOutput.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace lanesplit {

namespace {

// Writes all of `count` bytes; 0, or the errno of the failure.
int writeAll(int fd, const char* text, std::size_t count) {
    while (count > 0) {
        const ssize_t written = ::write(fd, text, count);
        if (written < 0 && errno == EINTR) continue;
        if (written < 0) return errno;
        if (written == 0) return EIO;
        text += written;
        count -= static_cast<std::size_t>(written);
    }
    return 0;
}

}  // namespace

FdOutput::FdOutput(int fd) : std::ostream(nullptr) {
    buffer_.fd = fd;
    rdbuf(&buffer_);
}

// Whatever is still buffered is written; a failure here cannot be reported, so callers flush and
// check before they let the stream go.
FdOutput::~FdOutput() { buffer_.drain(); }

void FdOutput::discard() { buffer_.reset(); }

std::string FdOutput::reason(const std::ostream& stream) {
    if (const auto* output = dynamic_cast<const FdOutput*>(&stream); output && output->error() != 0) {
        return std::strerror(output->error());
    }
    return "write error";
}

bool FdOutput::Buffer::drain() {
    const std::size_t count = static_cast<std::size_t>(pptr() - pbase());
    reset();
    if (error != 0) return false;  // after a failure nothing more is written
    if (count == 0) return true;
    error = writeAll(fd, data.data(), count);
    return error == 0;
}

FdOutput::Buffer::int_type FdOutput::Buffer::overflow(int_type c) {
    if (!drain()) return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof())) {
        *pptr() = traits_type::to_char_type(c);
        pbump(1);
    }
    return traits_type::not_eof(c);
}

int FdOutput::Buffer::sync() { return drain() ? 0 : -1; }

std::streamsize FdOutput::Buffer::xsputn(const char* text, std::streamsize count) {
    if (error != 0) return 0;
    const std::streamsize room = epptr() - pptr();
    if (count <= room) {
        std::memcpy(pptr(), text, static_cast<std::size_t>(count));
        pbump(static_cast<int>(count));
        return count;
    }
    // A piece larger than the room left: send what is buffered, then the piece itself.
    if (!drain()) return 0;
    if (count <= epptr() - pptr()) return xsputn(text, count);
    error = writeAll(fd, text, static_cast<std::size_t>(count));
    return error == 0 ? count : 0;
}

}  // namespace lanesplit
