#pragma once
/// Writing an output file (rendered audio, a saved state, a picture) through a temporary file that replaces
/// it only when everything succeeded, without ever destroying what is not ours to replace.

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace platform::support {

/// A file name and what it stands for in messages ("the input"), for the same-file check.
using NamedPath = std::pair<std::string, std::string>;

/// One output file of a run.
///
/// - A new or existing regular file is written through a hidden temporary file beside it, made at the
///   first write (`fd()`, `write()`), which replaces it only at `commit()`, keeping its permissions and,
///   where the process may set them, its owner and group; a failed run leaves it as it was, and a run that
///   never writes leaves nothing at all.
/// - A symbolic link is followed: its final target is replaced that way, and the link stays.
/// - An existing file that is not regular (a device, a FIFO) is written straight through, never replaced
///   or removed. Where it cannot seek (a FIFO), the output is staged in an unnamed temporary file and
///   copied into it at `commit()`, so that file formats whose header is written last work too.
/// - The file that is the process's standard output (a file, a pipe; not a device) is never replaced or
///   opened again by name: the output is staged the same way and written into descriptor 1 at `commit()`,
///   at its offset (appended under O_APPEND), so that what the shell wrote there before and after stays.
///
/// Opening checks everything that can be checked before a long render, refusing a file that could not be
/// replaced at the end (another user's in a sticky folder, an append-only or immutable file or folder).
/// The temporary files alive, and the files that a commit in progress has replaced, are listed in fixed
/// storage, so that a signal handler can remove the first and put the others back
/// (`removeTemporaries()`); each entry is made and given up with every signal blocked in the calling
/// thread. Not copyable.
class OutputFile {
public:
    /// Prepares to write `path`; makes no file yet. Throws std::runtime_error ("cannot write 'PATH': ...")
    /// when `path` is a folder, its folder does not exist or cannot be written, it names the same file as
    /// one of `others` (same device and inode, after following links), it could not be replaced at the end,
    /// or it cannot be opened.
    explicit OutputFile(std::string path, const std::vector<NamedPath>& others = {});
    /// Removes the temporary file, unless committed; puts back a file that an unfinished commit replaced.
    ~OutputFile();
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    /// The descriptor to write to (seekable); makes the temporary file at the first call. Throws
    /// std::runtime_error when it cannot be made.
    int fd();
    /// Writes all of `bytes`. Throws std::runtime_error on failure.
    void write(const std::string& bytes);
    /// Makes the written bytes whole on disk (synced and closed) without replacing anything yet, so that
    /// several outputs can each be finished before any of them replaces its file. Nothing to do for bytes
    /// staged for a FIFO or standard output. Throws std::runtime_error on failure.
    void finish();
    /// Makes the written bytes the output: finishes them, then renames the temporary over the target, or
    /// copies the staged bytes into the FIFO (waiting for its reader) or standard output. Throws
    /// std::runtime_error on failure.
    void commit();
    /// Commits `outputs` together: each replaces its file, or none does. Every output is finished first;
    /// then the temporaries are renamed over their targets (each replaced file kept under a hidden name
    /// beside it until the end), then staged bytes are copied into FIFOs and standard output, which cannot be
    /// undone. When a step fails, or a signal ends the process before the end, the files already replaced
    /// are put back as they were (a target that did not exist is removed) and no temporary stays. Once
    /// everything is in place, `whenDone` runs with every signal blocked (a handler's message can say so
    /// from then on), and the replaced files are dropped. Throws std::runtime_error on failure.
    static void commitTogether(const std::vector<OutputFile*>& outputs,
                               const std::function<void()>& whenDone = {});
    /// Writes `bytes` and commits.
    void writeAll(const std::string& bytes);

    /// Writes `bytes` whole to a new file of a visible name that says what it holds
    /// ("st.unsaved-XXXXXX.plist" for "st.plist"), beside the output where it is a regular file, else in the
    /// temporary folder, for a save that failed; returns its name. Throws std::runtime_error when neither can
    /// be written.
    std::string keepElsewhere(const std::string& bytes) const;

    /// Whether `path` names the file that standard output is, however it is named (/dev/stdout, a pipe's
    /// /proc/self/fd/1, the file that stdout was sent to).
    static bool isStandardOutput(const std::string& path);

    /// Removes every temporary file that an OutputFile of the process holds now, and puts back the files
    /// that a commit in progress has replaced. Async-signal-safe, for a handler that ends the process: call
    /// it on a thread that cannot be inside an OutputFile's call (the thread that writes, or any thread of a
    /// program that writes from one thread only).
    static void removeTemporaries() noexcept;

private:
    [[noreturn]] void fail(const std::string& why) const;
    void stage();
    void makeTemporary();
    void giveUpTemporary();
    /// Copies the staged bytes into the FIFO or standard output.
    void copyStaged();
    /// Renames the temporary over the target, keeping the file it replaces; 0, or the error number.
    int replace();
    /// Undoes replace(): the replaced file back, or the target that did not exist removed.
    void putBack();
    /// Ends replace(): drops the replaced file.
    void dropReplaced();

    std::string path_;
    std::string target_;      ///< the regular file that the temporary replaces (links followed)
    std::string pattern_;     ///< the temporary's name for mkstemp
    std::string temporary_;   ///< the temporary once made; empty before and when writing through
    std::string replaced_;    ///< after the rename, until the commit ends: the replaced file's name now
    bool created_ = false;    ///< after the rename, until the commit ends: the target did not exist before
    int slot_ = -1;           ///< where removeTemporaries() finds the temporary or the replaced file
    unsigned mode_ = 0;       ///< its permissions
    bool keepsOwner_ = false; ///< the target exists: the temporary takes its owner and group
    unsigned owner_ = 0;
    unsigned group_ = 0;
    bool staged_ = false;           ///< bytes wait in an unnamed temporary for a FIFO or standard output
    bool toStandardOutput_ = false; ///< staged for descriptor 1
    bool finished_ = false;         ///< synced and closed; only the rename is left
    int fd_ = -1;
};

} // namespace platform::support
