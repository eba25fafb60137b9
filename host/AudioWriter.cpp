#include "host/AudioWriter.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace auhost {

namespace {

constexpr std::int64_t kChunkFrames = 8192;
/// More than any header that a WAV holds besides its samples.
constexpr std::uint64_t kHeaderAllowance = 4096;

constexpr std::uint64_t kMiB = 1ull << 20;
constexpr std::uint64_t kGiB = 1ull << 30;

/// The bytes of one sample of `subtype`; 0 for the compressed ones, whose size varies.
std::uint64_t bytesPerSample(int subtype) {
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
    case SF_FORMAT_DPCM_8:
        return 1;
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_DPCM_16:
        return 2;
    case SF_FORMAT_PCM_24:
        return 3;
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
        return 4;
    case SF_FORMAT_DOUBLE:
        return 8;
    default:
        return 0;
    }
}

using Destination = AudioWriter::Destination;

void failed(Destination& d, int error) {
    if (d.error == 0) {
        d.error = error;
    }
}

sf_count_t destinationLength(void* user) {
    auto& d = *static_cast<Destination*>(user);
    struct stat st {};
    if (::fstat(d.fd, &st) != 0) {
        failed(d, errno);
        return -1;
    }
    return st.st_size;
}

sf_count_t destinationSeek(sf_count_t offset, int whence, void* user) {
    auto& d = *static_cast<Destination*>(user);
    const off_t to = ::lseek(d.fd, offset, whence);
    if (to < 0) {
        failed(d, errno);
        return -1;
    }
    d.position = to;
    return to;
}

sf_count_t destinationRead(void* bytes, sf_count_t count, void* user) {
    auto& d = *static_cast<Destination*>(user);
    sf_count_t done = 0;
    while (done < count) {
        const ssize_t n =
            ::read(d.fd, static_cast<char*>(bytes) + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n < 0) {
            failed(d, errno);
        }
        if (n <= 0) {
            break;
        }
        done += n;
    }
    d.position += done;
    return done;
}

sf_count_t destinationWrite(const void* bytes, sf_count_t count, void* user) {
    // Every write is reported to the library as made. Its own handling of a failed one varies by format
    // (some encoders carry on as if nothing happened, some leak what they hold), so it never sees one: the
    // writer notes it here and fails the file itself. Once the file has failed, nothing more reaches it.
    auto& d = *static_cast<Destination*>(user);
    if (d.error == 0 && !d.pastLimit && d.limit != 0 &&
        static_cast<std::uint64_t>(d.position + count) > d.limit) {
        d.pastLimit = true;
    }
    for (sf_count_t done = 0; done < count && d.error == 0 && !d.pastLimit;) {
        const ssize_t n =
            ::write(d.fd, static_cast<const char*>(bytes) + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            failed(d, n < 0 ? errno : EIO);
        }
        done += std::max<ssize_t>(n, 0);
    }
    d.position += count;
    return count;
}

sf_count_t destinationTell(void* user) {
    return static_cast<Destination*>(user)->position;
}

SF_VIRTUAL_IO destinationIO{destinationLength, destinationSeek, destinationRead, destinationWrite,
                            destinationTell};

/// "4 GiB", "16 MiB", "2097151 frames": a limit for messages.
std::string limitText(const SizeLimit& limit) {
    if (limit.frames != 0) {
        return std::to_string(limit.frames) + " frames";
    }
    const std::uint64_t size = limit.bytes + 1;
    if (size % kGiB == 0) {
        return std::to_string(size / kGiB) + " GiB";
    }
    if (size % kMiB == 0) {
        return std::to_string(size / kMiB) + " MiB";
    }
    return std::to_string(limit.bytes) + " bytes";
}

} // namespace

SizeLimit sizeLimitOf(int format) {
    // What each header counts, as libsndfile writes it, and where that count ends. The others count in 64
    // bits (W64, RF64, CAF), in text (NIST), not at all (raw, PAF, PVF, IRCAM), or stand an unknown count
    // (FLAC, AU and its "unknown size"), or are streams of pages (Ogg).
    constexpr std::uint64_t k4GiB = 4 * kGiB - 1;
    constexpr std::uint64_t k2GiB = 2 * kGiB - 1;
    constexpr std::int64_t kSigned32 = (1ll << 31) - 1;
    switch (format & SF_FORMAT_TYPEMASK) {
    case SF_FORMAT_WAV:   // RIFF and data sizes: 32 bits
    case SF_FORMAT_WAVEX: //
    case SF_FORMAT_AIFF:  // FORM and SSND sizes: 32 bits
    case SF_FORMAT_SVX:   // FORM and BODY sizes: 32 bits
    case SF_FORMAT_XI:    // the sample's length: 32 bits
    case SF_FORMAT_MPEG:  // the leading frame's byte count: 32 bits
        return {k4GiB, 0};
    case SF_FORMAT_MAT5: // the data element's size: kept below 2 GiB
    case SF_FORMAT_HTK:  // the sample count times the sample size: a signed 32-bit product
        return {k2GiB, 0};
    case SF_FORMAT_VOC: // the one sound block's length: 24 bits
        return {16 * kMiB - 1, 0};
    case SF_FORMAT_SDS: // the sample count: three 7-bit bytes
        return {0, (1ll << 21) - 1};
    case SF_FORMAT_AVR:   // the frame count: signed 32 bits
    case SF_FORMAT_MPC2K: //
    case SF_FORMAT_WVE:   //
        return {0, kSigned32};
    default:
        return {};
    }
}

AudioWriter::AudioWriter(int fd, std::string path, int format, int channels, int sampleRate,
                         const std::vector<int>& channelMap, std::optional<SizeLimit> limit)
    : path_(std::move(path)), format_(format), channels_(channels), sampleRate_(sampleRate),
      channelMap_(channelMap), limit_(limit.value_or(sizeLimitOf(format))) {
    destination_.fd = fd;
    interleaved_.resize(static_cast<std::size_t>(kChunkFrames * channels));
}

void AudioWriter::fail(const std::string& why) const {
    throw std::runtime_error("cannot write '" + path_ + "': " + why);
}

void AudioWriter::failPastLimit() const {
    SF_FORMAT_INFO info{};
    info.format = format_ & SF_FORMAT_TYPEMASK;
    sf_command(nullptr, SFC_GET_FORMAT_INFO, &info, sizeof info);
    fail("the audio would pass " + limitText(limit_) + ", the most that a ." +
         (info.extension != nullptr ? info.extension : "") +
         " file holds; .wav, .w64, .caf and .flac hold more");
}

void AudioWriter::checkDestination(bool sndfileFailed) {
    if (destination_.pastLimit) {
        failPastLimit();
    }
    if (destination_.error != 0) {
        // A failed system call is named by its own reason, as every other write error is.
        fail(std::strerror(destination_.error));
    }
    if (sndfileFailed) {
        fail(sndfileReason(file_.get()));
    }
}

void AudioWriter::start(std::optional<std::int64_t> frames) {
    if (started_) {
        return;
    }
    started_ = true;
    const int subtype = format_ & SF_FORMAT_SUBMASK;
    const int major = format_ & SF_FORMAT_TYPEMASK;
    std::optional<std::uint64_t> sampleBytes;
    if (frames && bytesPerSample(subtype) != 0) {
        sampleBytes = static_cast<std::uint64_t>(*frames) * static_cast<std::uint64_t>(channels_) *
                      bytesPerSample(subtype);
    }
    SF_INFO info{};
    info.channels = channels_;
    info.samplerate = sampleRate_;
    // A WAV that may pass its limit is RF64, which the library writes as a plain WAV after all when it
    // stays under the limit of its own (4 GiB); the length it ends with decides.
    bool rf64 = false;
    if ((major == SF_FORMAT_WAV || major == SF_FORMAT_WAVEX) && limit_.bytes != 0 &&
        (!sampleBytes || *sampleBytes + kHeaderAllowance > limit_.bytes)) {
        info.format = SF_FORMAT_RF64 | subtype;
        if (sf_format_check(&info) != 0) {
            format_ = info.format;
            limit_ = {};
            rf64 = true;
        }
    }
    if ((limit_.frames != 0 && frames && *frames > limit_.frames) ||
        (limit_.bytes != 0 && sampleBytes && *sampleBytes > limit_.bytes)) {
        failPastLimit();
    }

    destination_.limit = limit_.bytes;
    destination_.position = ::lseek(destination_.fd, 0, SEEK_CUR);
    if (destination_.position < 0) {
        fail(std::strerror(errno));
    }
    info.format = format_;
    file_.reset(sf_open_virtual(&destinationIO, SFM_WRITE, &info, &destination_));
    if (!file_) {
        checkDestination(false);
        fail(sndfileReason(nullptr));
    }
    if (rf64) {
        sf_command(file_.get(), SFC_RF64_AUTO_DOWNGRADE, nullptr, SF_TRUE);
    }
    sf_command(file_.get(), SFC_SET_CLIPPING, nullptr, SF_TRUE);
    if (!channelMap_.empty()) {
        std::vector<int> map = channelMap_;
        sf_command(file_.get(), SFC_SET_CHANNEL_MAP_INFO, map.data(),
                   static_cast<int>(map.size() * sizeof(int)));
    }
    checkDestination(false);
}

void AudioWriter::write(const float* const* channels, std::int64_t frames) {
    start(std::nullopt);
    const auto n = static_cast<std::size_t>(channels_);
    for (std::int64_t from = 0; from < frames; from += kChunkFrames) {
        const std::int64_t count = std::min(kChunkFrames, frames - from);
        if (limit_.frames != 0 && framesWritten_ + count > limit_.frames) {
            failPastLimit();
        }
        for (std::int64_t i = 0; i < count; ++i) {
            for (std::size_t ch = 0; ch < n; ++ch) {
                interleaved_[static_cast<std::size_t>(i) * n + ch] = channels[ch][from + i];
            }
        }
        const bool written = sf_writef_float(file_.get(), interleaved_.data(), count) == count;
        framesWritten_ += count;
        checkDestination(!written);
    }
}

void AudioWriter::close() {
    start(std::nullopt);
    // sf_close writes the final header and what the encoder still holds; the writes it makes, and its
    // status, are the last word on whether the file is whole.
    errno = 0;
    const int status = sf_close(file_.release());
    const int error = errno;
    checkDestination(false);
    if (status != 0) {
        fail(status == SF_ERR_SYSTEM && error != 0 ? std::strerror(error) : sf_error_number(status));
    }
}

} // namespace auhost
