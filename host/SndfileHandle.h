#pragma once
/// An open libsndfile file, closed when its owner goes, and the library's reasons in auhost's words.

#include <sndfile.h>

#include <memory>
#include <string>

namespace auhost {

struct SndfileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};
using SndfileHandle = std::unique_ptr<SNDFILE, SndfileCloser>;

/// Why the last call on `file` failed (null: the last sf_open). The library words a failed system call
/// "System error : REASON."; the reason alone is what auhost's messages give ("No space left on device").
inline std::string sndfileReason(SNDFILE* file) {
    std::string why = sf_strerror(file);
    const std::string system = "System error : ";
    if (sf_error(file) == SF_ERR_SYSTEM && why.rfind(system, 0) == 0 && why.size() > system.size() + 1 &&
        why.back() == '.') {
        why = why.substr(system.size(), why.size() - system.size() - 1);
    }
    return why;
}

} // namespace auhost
