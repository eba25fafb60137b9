// Preloaded into auhost by the window tests (LD_PRELOAD): when QUORBEL_HOLD_FSYNC names a file, fsync()
// creates that file and then waits, up to 30 s (or QUORBEL_HOLD_FSYNC_SECONDS) whatever signals come, before
// it syncs. A save through a temporary file is held that way between its write and its rename, for as long
// as the test needs.

#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <ctime>

extern "C" int fsync(int fd) {
    using Fsync = int (*)(int);
    static const auto real = reinterpret_cast<Fsync>(::dlsym(RTLD_NEXT, "fsync"));
    if (const char* marker = std::getenv("QUORBEL_HOLD_FSYNC"); marker != nullptr && *marker != '\0') {
        if (const int made = ::open(marker, O_WRONLY | O_CREAT | O_CLOEXEC, 0644); made >= 0) {
            ::close(made);
        }
        const char* seconds = std::getenv("QUORBEL_HOLD_FSYNC_SECONDS");
        const double hold = seconds != nullptr ? std::atof(seconds) : 30;
        const auto whole = static_cast<time_t>(hold);
        timespec left{whole, static_cast<long>((hold - static_cast<double>(whole)) * 1e9)};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    return real(fd);
}
