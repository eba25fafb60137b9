// Preloaded into auhost by the window tests (LD_PRELOAD): when QUORBEL_HOLD_FSYNC names a file, fsync()
// creates that file and then waits, up to 30 s whatever signals come, before it syncs. A save through a
// temporary file is held that way between its write and its rename, for as long as the test needs.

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
        timespec left{30, 0};
        while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
        }
    }
    return real(fd);
}
