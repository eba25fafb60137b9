#pragma once
/// Reading a small file (a saved state, a bundle's information dictionary) whole, within a size limit, so
/// that no file can make its reader take unbounded memory or time.

#include <cstddef>
#include <optional>
#include <string>

namespace platform::support {

/// The most bytes that readWholeFile reads: thousands of times the size of a saved state or an information
/// dictionary, which take a few kilobytes.
inline constexpr std::size_t wholeFileLimit = std::size_t{16} << 20;

/// The bytes of the file at `path`, or none with the reason in `why`: the system's ("No such file or
/// directory"), "it is a folder", or, for a file of more than wholeFileLimit bytes, "it is larger than
/// 16 MiB". A regular file that says it is larger is refused before anything is read; anything else (a
/// device, a FIFO, a file under /proc, which say nothing of their size) is read no further than one byte past
/// the limit. Opening a FIFO waits for its writer. Allocates.
std::optional<std::string> readWholeFile(const std::string& path, std::string& why);

} // namespace platform::support
