#pragma once

#include <array>
#include <ostream>
#include <streambuf>
#include <string>

namespace lanesplit {

// An output stream on a file descriptor that keeps the reason of the first failed write: the
// stream turns bad at that write, and reason() names the system's error ("No space left on
// device", "Bad file descriptor"). It does not close the descriptor.
class FdOutput : public std::ostream {
public:
    explicit FdOutput(int fd);
    ~FdOutput() override;
    FdOutput(const FdOutput&) = delete;
    FdOutput& operator=(const FdOutput&) = delete;

    int fd() const { return buffer_.fd; }
    // errno of the first failed write or flush, 0 while none failed.
    int error() const { return buffer_.error; }

    // Drops what is buffered without writing it.
    void discard();

    // Why writing to `stream` failed: the system's error for an FdOutput, a general phrase for
    // another stream.
    static std::string reason(const std::ostream& stream);

private:
    struct Buffer : std::streambuf {
        int fd = -1;
        int error = 0;
        std::array<char, 65536> data;

        Buffer() { reset(); }
        void reset() { setp(data.data(), data.data() + data.size()); }
        bool drain();
        int_type overflow(int_type c) override;
        int sync() override;
        std::streamsize xsputn(const char* text, std::streamsize count) override;
    };
    Buffer buffer_;
};

}  // namespace lanesplit
