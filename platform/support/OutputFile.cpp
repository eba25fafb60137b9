#include "support/OutputFile.h"

#include "support/SignalsBlocked.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <linux/capability.h>
#include <linux/fs.h>
#include <pthread.h>
#include <stdexcept>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace platform::support {

namespace fs = std::filesystem;

namespace {

/// Follows symbolic links from `path` to the name they end at, which need not exist.
fs::path followLinks(fs::path path) {
    for (int hops = 0; hops < 40; ++hops) {
        std::error_code ec;
        if (!fs::is_symlink(fs::symlink_status(path, ec)) || ec) {
            return path;
        }
        const fs::path target = fs::read_symlink(path, ec);
        if (ec) {
            return path;
        }
        path = target.is_absolute() ? target : path.parent_path() / target;
    }
    throw std::runtime_error("too many levels of symbolic links");
}

/// Same device and inode; for names that do not exist yet, the same name once links are followed.
bool sameFile(const std::string& a, const std::string& b) {
    struct stat sa {};
    struct stat sb {};
    const bool aExists = ::stat(a.c_str(), &sa) == 0;
    const bool bExists = ::stat(b.c_str(), &sb) == 0;
    if (aExists || bExists) {
        return aExists && bExists && sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
    }
    std::error_code ea;
    std::error_code eb;
    const fs::path ca = fs::weakly_canonical(fs::absolute(followLinks(a)), ea);
    const fs::path cb = fs::weakly_canonical(fs::absolute(followLinks(b)), eb);
    return !ea && !eb && ca == cb;
}

/// Writes all of `data`; returns 0 or the error number.
int writeFully(int fd, const char* data, std::size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return errno;
        }
        data += n;
        size -= static_cast<std::size_t>(n);
    }
    return 0;
}

/// What a slot holds for the signal handler to undo.
enum SlotHolds : int {
    kFree,
    kTemporary, ///< `name` is a temporary file: removed
    kReplaced,  ///< `name` is the file that `target` was before a commit in progress: put back
    kCreated,   ///< `name` is a target that a commit in progress made, where none was: removed
};

/// The temporary files that OutputFiles hold now, and the files that a commit in progress replaced, by
/// name, in storage that a signal handler may read: a slot's names are complete before it is marked used,
/// and it is marked free before they change.
struct TemporarySlot {
    std::atomic<int> holds{kFree};
    char name[PATH_MAX] = {};
    char target[PATH_MAX] = {};
};
static_assert(std::atomic<int>::is_always_lock_free, "read from signal handlers");
constexpr int kTemporarySlots = 16;
TemporarySlot temporarySlots[kTemporarySlots];

/// Lists `name` (and `target`) in `slot` as `holds`, or frees it; call with every signal blocked.
void setSlot(int slot, SlotHolds holds, const std::string& name = {}, const std::string& target = {}) {
    if (slot < 0) {
        return;
    }
    TemporarySlot& s = temporarySlots[slot];
    s.holds.store(kFree, std::memory_order_release);
    if (holds == kFree || name.size() >= PATH_MAX || target.size() >= PATH_MAX) {
        return;
    }
    std::memcpy(s.name, name.c_str(), name.size() + 1);
    std::memcpy(s.target, target.c_str(), target.size() + 1);
    s.holds.store(holds, std::memory_order_release);
}

/// `prefix + stem + suffix`, the stem cut short (never inside a UTF-8 character) where the whole would
/// pass the longest name that the folder `dir` takes.
std::string fittedName(const fs::path& dir, const std::string& prefix, std::string stem,
                       const std::string& suffix) {
    long longest = ::pathconf(dir.c_str(), _PC_NAME_MAX);
    if (longest <= 0) {
        longest = NAME_MAX;
    }
    const std::size_t around = prefix.size() + suffix.size();
    const std::size_t room =
        static_cast<std::size_t>(longest) > around ? static_cast<std::size_t>(longest) - around : 1;
    if (stem.size() > room) {
        std::size_t cut = room;
        while (cut > 0 && (static_cast<unsigned char>(stem[cut]) & 0xC0) == 0x80) {
            --cut;
        }
        stem.resize(cut);
    }
    return prefix + stem + suffix;
}

/// The file's attribute flags (FS_IOC_GETFLAGS); 0 where they cannot be read.
int attributeFlags(const char* path, int openFlags) {
    const int fd = ::open(path, O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC | openFlags);
    if (fd < 0) {
        return 0;
    }
    int flags = 0;
    if (::ioctl(fd, FS_IOC_GETFLAGS, &flags) != 0) {
        flags = 0;
    }
    ::close(fd);
    return flags;
}

/// Whether the process may replace another user's file in a sticky folder (CAP_FOWNER).
bool mayReplaceOthersFiles() {
    __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
    __user_cap_data_struct data[2] = {};
    return ::syscall(SYS_capget, &header, data) == 0 &&
           (data[CAP_FOWNER / 32].effective & (1u << (CAP_FOWNER % 32))) != 0;
}

/// Why a file at `target` in the folder `dir` could be written but never replaced or removed; empty when
/// nothing says so. `st` is the target's status, when `exists`.
std::string whyNeverReplaced(const fs::path& dir, const fs::path& target, bool exists,
                             const struct stat& st) {
    const int folderFlags = attributeFlags(dir.c_str(), O_DIRECTORY);
    if ((folderFlags & FS_IMMUTABLE_FL) != 0) {
        return "its folder '" + dir.string() + "' is immutable";
    }
    if ((folderFlags & FS_APPEND_FL) != 0) {
        return "its folder '" + dir.string() +
               "' is append-only: a file can be added there, but never "
               "replaced or removed";
    }
    if (!exists) {
        return {};
    }
    const int fileFlags = attributeFlags(target.c_str(), 0);
    if ((fileFlags & FS_IMMUTABLE_FL) != 0) {
        return "it is immutable";
    }
    if ((fileFlags & FS_APPEND_FL) != 0) {
        return "it is append-only: it can be added to, but never replaced";
    }
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) == 0 && (folder.st_mode & S_ISVTX) != 0 && st.st_uid != ::geteuid() &&
        folder.st_uid != ::geteuid() && !mayReplaceOthersFiles()) {
        return "it belongs to another user, in a sticky folder ('" + dir.string() +
               "') where only its owner may replace it";
    }
    return {};
}

mode_t newFileMode() {
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

} // namespace

bool OutputFile::isStandardOutput(const std::string& path) {
    struct stat out {};
    struct stat named {};
    return !path.empty() && ::fstat(STDOUT_FILENO, &out) == 0 && ::stat(path.c_str(), &named) == 0 &&
           out.st_dev == named.st_dev && out.st_ino == named.st_ino;
}

void OutputFile::stage() {
    // The unnamed temporary's name, the program's, goes at once.
    std::string name =
        (fs::temp_directory_path() / (std::string(program_invocation_short_name) + ".XXXXXX")).string();
    const SignalsBlocked blocked;
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        fail("cannot stage the output: " + std::string(std::strerror(errno)));
    }
    ::unlink(name.c_str());
    staged_ = true;
}

OutputFile::OutputFile(std::string path, const std::vector<NamedPath>& others) : path_(std::move(path)) {
    for (const auto& [other, role] : others) {
        if (sameFile(path_, other)) {
            fail("it is the same file as " + role + " '" + other + "'");
        }
    }
    struct stat st {};
    const bool exists = ::stat(path_.c_str(), &st) == 0;
    if (exists && S_ISDIR(st.st_mode)) {
        fail("it is a folder");
    }
    if (exists && !S_ISCHR(st.st_mode) && !S_ISBLK(st.st_mode) && isStandardOutput(path_)) {
        // Written into the open descriptor, where the shell put it, as a program's standard output is.
        stage();
        toStandardOutput_ = true;
        return;
    }
    if (exists && !S_ISREG(st.st_mode)) {
        // A device, FIFO or socket: written straight through, never replaced.
        if (S_ISSOCK(st.st_mode)) {
            fail("it is a socket, which cannot be opened as a file");
        }
        if (!S_ISFIFO(st.st_mode)) {
            fd_ = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
            if (fd_ < 0) {
                fail(std::strerror(errno));
            }
            if (::lseek(fd_, 0, SEEK_CUR) >= 0) {
                return;
            }
            ::close(fd_);
        }
        // Not seekable: stage the bytes in an unnamed temporary file.
        stage();
        return;
    }

    fs::path target;
    try {
        target = followLinks(path_);
    } catch (const std::exception& e) {
        fail(e.what());
    }
    if (target.filename().empty()) {
        fail("it names a folder");
    }
    const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
    std::error_code ec;
    if (!fs::is_directory(dir, ec)) {
        fail("no folder '" + dir.string() + "'");
    }
    // The temporary is made at the first write and renamed at the end; what would stop either is checked now.
    const bool targetExists = ::stat(target.c_str(), &st) == 0;
    if (!targetExists && errno == ENAMETOOLONG) {
        fail(std::strerror(errno)); // the name itself, which the rename would meet at the end
    }
    if (const std::string why = whyNeverReplaced(dir, target, targetExists, st); !why.empty()) {
        fail(why);
    }
    if (::access(dir.c_str(), W_OK | X_OK) != 0) {
        fail(std::strerror(errno));
    }
    mode_ = newFileMode();
    if (targetExists) {
        if (::access(target.c_str(), W_OK) != 0) {
            fail(std::strerror(errno));
        }
        mode_ = st.st_mode & 07777;
        keepsOwner_ = true;
        owner_ = st.st_uid;
        group_ = st.st_gid;
    }
    // Any name that the folder takes: the temporary's is cut short where it would not be.
    pattern_ = (dir / fittedName(dir, ".", target.filename().string(), ".XXXXXX")).string();
    // The rename replaces the link's final target, so that the link stays.
    target_ = target.string();
}

void OutputFile::makeTemporary() {
    std::string name = pattern_;
    const SignalsBlocked blocked;
    fd_ = ::mkstemp(name.data());
    if (fd_ < 0) {
        fail(std::strerror(errno));
    }
    temporary_ = name;
    for (int i = 0; i < kTemporarySlots && name.size() < PATH_MAX; ++i) {
        if (temporarySlots[i].holds.load(std::memory_order_relaxed) == kFree) {
            slot_ = i;
            setSlot(slot_, kTemporary, name);
            break;
        }
    }
    // Another user's file stays theirs: root may give it back whole, another user only a group of its own.
    // Where neither is allowed the file is ours, as any new file would be. Owner first: a change of owner
    // may clear the set-user-ID and set-group-ID bits that the mode then restores.
    if (keepsOwner_ && ::fchown(fd_, static_cast<uid_t>(owner_), static_cast<gid_t>(group_)) != 0) {
        [[maybe_unused]] const int ignored =
            ::fchown(fd_, static_cast<uid_t>(-1), static_cast<gid_t>(group_));
    }
    ::fchmod(fd_, static_cast<mode_t>(mode_));
}

void OutputFile::giveUpTemporary() {
    const SignalsBlocked blocked;
    ::unlink(temporary_.c_str());
    setSlot(slot_, kFree);
    slot_ = -1;
    temporary_.clear();
}

void OutputFile::removeTemporaries() noexcept {
    for (TemporarySlot& slot : temporarySlots) {
        switch (slot.holds.load(std::memory_order_acquire)) {
        case kTemporary:
        case kCreated:
            ::unlink(slot.name);
            break;
        case kReplaced:
            ::rename(slot.name, slot.target);
            break;
        default:
            break;
        }
    }
}

int OutputFile::fd() {
    if (!pattern_.empty() && temporary_.empty() && !finished_) {
        makeTemporary();
    }
    return fd_;
}

OutputFile::~OutputFile() {
    if (fd_ >= 0) {
        ::close(fd_);
    }
    if (!temporary_.empty()) {
        giveUpTemporary();
    }
    if (!replaced_.empty() || created_) {
        const SignalsBlocked blocked;
        putBack();
    }
}

void OutputFile::fail(const std::string& why) const {
    throw std::runtime_error("cannot write '" + path_ + "': " + why);
}

void OutputFile::write(const std::string& bytes) {
    if (const int error = writeFully(fd(), bytes.data(), bytes.size())) {
        fail(std::strerror(error));
    }
}

void OutputFile::writeAll(const std::string& bytes) {
    write(bytes);
    commit();
}

void OutputFile::finish() {
    if (staged_ || finished_) {
        return;
    }
    (void)fd(); // an output with nothing written is an empty file
    // Devices may not sync (EINVAL); what matters is that every write reached them.
    if (::fsync(fd_) != 0 && errno != EINVAL && errno != EROFS) {
        fail(std::strerror(errno));
    }
    const int error = ::close(fd_) != 0 ? errno : 0;
    fd_ = -1;
    finished_ = true;
    if (error != 0) {
        fail(std::strerror(error));
    }
}

void OutputFile::copyStaged() {
    int out = STDOUT_FILENO;
    if (toStandardOutput_) {
        std::fflush(stdout); // whatever the C library still holds for it comes first
    } else if (out = ::open(path_.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC); out < 0) {
        fail(std::strerror(errno));
    }
    int error = ::lseek(fd_, 0, SEEK_SET) < 0 ? errno : 0;
    char chunk[65536];
    while (error == 0) {
        const ssize_t n = ::read(fd_, chunk, sizeof chunk);
        if (n == 0) {
            break;
        }
        if (n < 0) {
            error = errno == EINTR ? 0 : errno;
            continue;
        }
        error = writeFully(out, chunk, static_cast<std::size_t>(n));
    }
    if (!toStandardOutput_ && ::close(out) != 0 && error == 0) {
        error = errno;
    }
    if (error != 0) {
        fail(std::strerror(error));
    }
}

int OutputFile::replace() {
    struct stat st {};
    if (::lstat(target_.c_str(), &st) != 0) {
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            return errno;
        }
        created_ = true;
        setSlot(slot_, kCreated, target_);
        temporary_.clear();
        return 0;
    }
    // The old file stays until the commit ends, under the temporary's name, to be put back.
    if (::renameat2(AT_FDCWD, temporary_.c_str(), AT_FDCWD, target_.c_str(), RENAME_EXCHANGE) == 0) {
        replaced_ = temporary_;
    } else if (errno == EINVAL || errno == ENOSYS || errno == EOPNOTSUPP) {
        // A file system that cannot exchange two names: a second name of its own keeps the old file, where
        // links are allowed; where not, it cannot be put back.
        std::string backup = pattern_;
        const int reserved = ::mkstemp(backup.data());
        bool linked = false;
        if (reserved >= 0) {
            ::close(reserved);
            ::unlink(backup.c_str());
            linked = ::link(target_.c_str(), backup.c_str()) == 0;
        }
        if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
            const int error = errno;
            if (linked) {
                ::unlink(backup.c_str());
            }
            return error;
        }
        if (linked) {
            replaced_ = backup;
        }
    } else {
        return errno;
    }
    setSlot(slot_, replaced_.empty() ? kFree : kReplaced, replaced_, target_);
    temporary_.clear();
    return 0;
}

void OutputFile::putBack() {
    if (!replaced_.empty()) {
        // Should this fail, the old file stays under its hidden name rather than be lost.
        ::rename(replaced_.c_str(), target_.c_str());
        replaced_.clear();
    } else if (created_) {
        ::unlink(target_.c_str());
    }
    dropReplaced();
}

void OutputFile::dropReplaced() {
    if (!replaced_.empty()) {
        ::unlink(replaced_.c_str());
    }
    setSlot(slot_, kFree);
    slot_ = -1;
    replaced_.clear();
    created_ = false;
}

void OutputFile::commit() {
    commitTogether({this});
}

void OutputFile::commitTogether(const std::vector<OutputFile*>& outputs,
                                const std::function<void()>& whenDone) {
    for (OutputFile* output : outputs) {
        output->finish();
    }
    // What can be undone first: the renames, none of which a signal comes between.
    std::vector<OutputFile*> replaced;
    const auto putBackAll = [&replaced] {
        for (auto it = replaced.rbegin(); it != replaced.rend(); ++it) {
            (*it)->putBack();
        }
    };
    {
        const SignalsBlocked blocked;
        for (OutputFile* output : outputs) {
            if (output->temporary_.empty()) {
                continue;
            }
            if (const int error = output->replace(); error != 0) {
                putBackAll();
                output->fail(std::strerror(error));
            }
            replaced.push_back(output);
        }
    }
    // Then the copies, which may wait for a FIFO's reader with signals free: a signal that ends the process
    // there puts the replaced files back (removeTemporaries).
    try {
        for (OutputFile* output : outputs) {
            if (output->staged_) {
                output->copyStaged();
            }
        }
    } catch (...) {
        const SignalsBlocked blocked;
        putBackAll();
        throw;
    }
    const SignalsBlocked blocked;
    if (whenDone) {
        whenDone();
    }
    for (OutputFile* output : replaced) {
        output->dropReplaced();
    }
}

std::string OutputFile::keepElsewhere(const std::string& bytes) const {
    const fs::path name = fs::path(target_.empty() ? path_ : target_).filename();
    const std::string extension = name.extension().string();
    // Beside the output (an empty folder is the current one), else in the temporary folder.
    std::vector<fs::path> folders;
    if (!target_.empty()) {
        folders.push_back(fs::path(target_).parent_path());
    }
    std::error_code ec;
    if (const fs::path temporary = fs::temp_directory_path(ec); !ec) {
        folders.push_back(temporary);
    }
    std::string why = "no folder to write to";
    for (const fs::path& folder : folders) {
        std::string kept = (folder / fittedName(folder.empty() ? fs::path(".") : folder, "",
                                                name.stem().string(), ".unsaved-XXXXXX" + extension))
                               .string();
        const int fd = ::mkstemps(kept.data(), static_cast<int>(extension.size()));
        if (fd < 0) {
            why = "cannot write '" + kept + "': " + std::strerror(errno);
            continue;
        }
        int error = writeFully(fd, bytes.data(), bytes.size());
        if (error == 0 && ::fsync(fd) != 0) {
            error = errno;
        }
        if (::close(fd) != 0 && error == 0) {
            error = errno;
        }
        if (error == 0) {
            return kept;
        }
        ::unlink(kept.c_str());
        why = "cannot write '" + kept + "': " + std::strerror(error);
    }
    throw std::runtime_error(why);
}

} // namespace platform::support
