// Preloaded into auhost by the tests (LD_PRELOAD) to make the calls on one file fail, as a file system may:
// - QUORBEL_FAIL_RENAME=NAME: rename(), renameat() and renameat2() onto a file named NAME (the path's last
//   part) fail with EPERM and rename nothing;
// - QUORBEL_FAIL_FSYNC=NAME, QUORBEL_FAIL_CLOSE=NAME: fsync() and close() of a descriptor whose file's name
//   holds NAME (".NAME.XXXXXX", a temporary beside it, too) fail with EIO; close() closes it all the same.

#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

template <typename Function> Function real(const char* name) {
    return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

/// Whether the variable `variable` names the file that `path` ends in.
bool endsIn(const char* variable, const char* path) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0' || path == nullptr) {
        return false;
    }
    const char* slash = std::strrchr(path, '/');
    return std::strcmp(slash != nullptr ? slash + 1 : path, name) == 0;
}

/// Whether the variable `variable` names part of the name of the file that `fd` is open on.
bool opensOn(const char* variable, int fd) {
    const char* name = std::getenv(variable);
    if (name == nullptr || *name == '\0') {
        return false;
    }
    char target[PATH_MAX];
    const ssize_t n = ::readlink(("/proc/self/fd/" + std::to_string(fd)).c_str(), target, sizeof target - 1);
    if (n <= 0) {
        return false;
    }
    target[n] = 0;
    const char* slash = std::strrchr(target, '/');
    return std::strstr(slash != nullptr ? slash + 1 : target, name) != nullptr;
}

} // namespace

extern "C" int rename(const char* from, const char* to) {
    if (endsIn("QUORBEL_FAIL_RENAME", to)) {
        errno = EPERM;
        return -1;
    }
    return real<int (*)(const char*, const char*)>("rename")(from, to);
}

extern "C" int renameat(int fromDir, const char* from, int toDir, const char* to) {
    if (endsIn("QUORBEL_FAIL_RENAME", to)) {
        errno = EPERM;
        return -1;
    }
    return real<int (*)(int, const char*, int, const char*)>("renameat")(fromDir, from, toDir, to);
}

extern "C" int renameat2(int fromDir, const char* from, int toDir, const char* to, unsigned flags) {
    if (endsIn("QUORBEL_FAIL_RENAME", to)) {
        errno = EPERM;
        return -1;
    }
    return real<int (*)(int, const char*, int, const char*, unsigned)>("renameat2")(fromDir, from, toDir, to,
                                                                                    flags);
}

extern "C" int fsync(int fd) {
    if (opensOn("QUORBEL_FAIL_FSYNC", fd)) {
        errno = EIO;
        return -1;
    }
    return real<int (*)(int)>("fsync")(fd);
}

extern "C" int close(int fd) {
    const bool fails = opensOn("QUORBEL_FAIL_CLOSE", fd);
    const int closed = real<int (*)(int)>("close")(fd);
    if (fails) {
        errno = EIO;
        return -1;
    }
    return closed;
}
