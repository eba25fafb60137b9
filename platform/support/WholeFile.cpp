#include "support/WholeFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::support {

namespace {

/// Closes a descriptor when it goes.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

std::string tooLarge() {
    return "it is larger than " + std::to_string(wholeFileLimit >> 20) + " MiB";
}

} // namespace

std::optional<std::string> readWholeFile(const std::string& path, std::string& why) {
    const Descriptor file{::open(path.c_str(), O_RDONLY | O_CLOEXEC)};
    struct stat status {};
    if (file.fd < 0 || ::fstat(file.fd, &status) != 0) {
        why = std::strerror(errno);
        return std::nullopt;
    }
    if (S_ISDIR(status.st_mode)) {
        why = "it is a folder";
        return std::nullopt;
    }
    const bool regular = S_ISREG(status.st_mode);
    if (regular && static_cast<std::size_t>(status.st_size) > wholeFileLimit) {
        why = tooLarge();
        return std::nullopt;
    }
    // Read in pieces into a text that grows no further than the limit; one byte more tells of a larger
    // file, whatever its size said.
    std::string bytes;
    bytes.reserve(regular ? static_cast<std::size_t>(status.st_size) : 0);
    char piece[64 * 1024];
    for (;;) {
        const std::size_t room = wholeFileLimit + 1 - bytes.size();
        const ssize_t n = ::read(file.fd, piece, room < sizeof piece ? room : sizeof piece);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            why = std::strerror(errno);
            return std::nullopt;
        }
        if (n == 0) {
            return bytes;
        }
        if (bytes.size() + static_cast<std::size_t>(n) > wholeFileLimit) {
            why = tooLarge();
            return std::nullopt;
        }
        bytes.append(piece, static_cast<std::size_t>(n));
    }
}

} // namespace platform::support
