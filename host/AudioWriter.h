#pragma once
#include "host/AudioStream.h"
#include "host/SndfileHandle.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace auhost {

/// The most that a file format's header can count: the file's size in bytes and its length in frames
/// (0: no bound).
struct SizeLimit {
    std::uint64_t bytes = 0;
    std::int64_t frames = 0;
};

/// What a file of `format` (a libsndfile format word) holds at most.
SizeLimit sizeLimitOf(int format);

/// An audio file written block by block, in constant memory, to an open descriptor (an OutputFile's).
///
/// Every byte reaches the descriptor through the writer's own calls, so that a failed write, also one
/// made while the file is closed, fails the file whatever the format's encoder makes of it. No file grows
/// past what its header can count: a WAV that would is written as RF64 instead (as a plain WAV when it
/// stays under the limit after all), any other fails as soon as it would pass it.
class AudioWriter final : public AudioSink {
public:
    /// Prepares a file of `format` (a libsndfile format word) on `fd`, which stays open and must be
    /// seekable; the file starts at the first call of start(), write() or close(). Integer sample formats
    /// clip instead of wrapping around. `channelMap` (SF_CHANNEL_MAP_ values, may be empty) is stored when
    /// the format can hold it. `limit` replaces the format's own (sizeLimitOf). Throws
    /// std::runtime_error ("cannot write 'PATH': ...").
    AudioWriter(int fd, std::string path, int format, int channels, int sampleRate,
                const std::vector<int>& channelMap, std::optional<SizeLimit> limit = std::nullopt);
    AudioWriter(const AudioWriter&) = delete;
    AudioWriter& operator=(const AudioWriter&) = delete;

    /// Starts the file for `frames` frames when that is known: a WAV that would pass its limit is RF64,
    /// and a file of another format that would pass its limit fails here already.
    void start(std::optional<std::int64_t> frames) override;
    void write(const float* const* channels, std::int64_t frames) override;
    /// Finishes the file (its header). Throws std::runtime_error on failure.
    void close();

    /// The libsndfile format word of the file as written (RF64 for a long WAV), once started.
    int format() const { return format_; }

    /// The descriptor as libsndfile's virtual I/O sees it: what the writer's calls on it found.
    struct Destination {
        int fd = -1;
        std::uint64_t limit = 0; ///< the most bytes the file may hold (0: no bound)
        std::int64_t position = 0;
        int error = 0;          ///< errno of the first call that failed
        bool pastLimit = false; ///< a write would have passed `limit`, and was refused
    };

private:
    [[noreturn]] void fail(const std::string& why) const;
    [[noreturn]] void failPastLimit() const;
    void checkDestination(bool sndfileFailed);

    std::string path_;
    int format_;
    int channels_;
    int sampleRate_;
    std::vector<int> channelMap_;
    SizeLimit limit_;
    bool started_ = false;
    std::int64_t framesWritten_ = 0;
    Destination destination_; // outlives file_, whose closing still writes through it
    SndfileHandle file_;
    std::vector<float> interleaved_;
};

} // namespace auhost
