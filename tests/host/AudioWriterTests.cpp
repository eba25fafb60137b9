// The audio writer against what a file's header can count: the container it writes and where it stops, at
// a limit the test sets and at the containers' own.

#include "host/AudioWriter.h"

#include <gtest/gtest.h>
#include <sndfile.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

/// A ramp, the same for every channel.
std::vector<std::vector<float>> ramp(int channels, std::int64_t frames) {
    std::vector<std::vector<float>> audio(static_cast<std::size_t>(channels),
                                          std::vector<float>(static_cast<std::size_t>(frames)));
    for (auto& channel : audio) {
        for (std::size_t i = 0; i < channel.size(); ++i) {
            channel[i] = static_cast<float>(i % 200) / 200.0f - 0.5f;
        }
    }
    return audio;
}

/// `audio` written by the library itself to a file of `format` at `path`, clipped as auhost asks.
std::string writtenByTheLibrary(const fs::path& path, int format,
                                const std::vector<std::vector<float>>& audio) {
    SF_INFO info{};
    info.format = format;
    info.channels = static_cast<int>(audio.size());
    info.samplerate = 44100;
    SNDFILE* file = sf_open(path.c_str(), SFM_WRITE, &info);
    EXPECT_NE(file, nullptr) << sf_strerror(nullptr);
    sf_command(file, SFC_SET_CLIPPING, nullptr, SF_TRUE);
    std::vector<float> interleaved;
    for (std::size_t i = 0; i < audio[0].size(); ++i) {
        for (const auto& channel : audio) {
            interleaved.push_back(channel[i]);
        }
    }
    sf_writef_float(file, interleaved.data(), static_cast<sf_count_t>(audio[0].size()));
    sf_close(file);
    return slurp(path);
}

TEST(AudioWriter, NeverWritesPastWhatItsHeaderCounts) {
    const fs::path dir = fs::temp_directory_path() / ("audiowriter-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    struct Remove {
        fs::path folder;
        ~Remove() {
            std::error_code ignored;
            fs::remove_all(folder, ignored);
        }
    } remove{dir};
    constexpr int kWav = SF_FORMAT_WAV | SF_FORMAT_PCM_16;
    constexpr int kAiff = SF_FORMAT_AIFF | SF_FORMAT_PCM_16;
    constexpr int kRf64 = SF_FORMAT_RF64 | SF_FORMAT_PCM_16;
    // 64 KiB: 16384 frames of 16-bit stereo.
    const auhost::SizeLimit small{64 * 1024, 0};
    // One frame more than 4 GiB of 16-bit stereo holds.
    constexpr std::int64_t kPast4GiB = (std::int64_t{4} << 30) / 4 + 1;
    struct Case {
        const char* what;
        int format;
        int channels;
        std::optional<auhost::SizeLimit> limit;
        std::optional<std::int64_t> expected;
        std::int64_t frames; ///< written
        int written;         ///< the format written; 0: the writer fails
    };
    const Case cases[] = {
        {"a WAV under the limit", kWav, 2, small, 4000, 4000, kWav},
        {"a WAV past the limit", kWav, 2, small, 40000, 40000, kRf64},
        {"a WAV of unknown length", kWav, 2, small, std::nullopt, 4000, kRf64},
        {"an AIFF past the limit", kAiff, 2, small, 40000, 0, 0},
        {"an AIFF of unknown length", kAiff, 2, small, std::nullopt, 40000, 0},
        // The containers' own limits, decided before a frame is written.
        {"a WAV past 4 GiB", kWav, 2, std::nullopt, kPast4GiB, 0, kRf64},
        {"an AIFF past 4 GiB", kAiff, 2, std::nullopt, kPast4GiB, 0, 0},
        {"a W64 past 4 GiB", SF_FORMAT_W64 | SF_FORMAT_PCM_16, 2, std::nullopt, kPast4GiB, 0,
         SF_FORMAT_W64 | SF_FORMAT_PCM_16},
        {"an SDS past 2^21 - 1 frames", SF_FORMAT_SDS | SF_FORMAT_PCM_16, 1, std::nullopt, 1 << 21, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const fs::path file = dir / "out";
        const int fd = ::open(file.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
        ASSERT_GE(fd, 0);
        const auto audio = ramp(c.channels, c.frames);
        std::vector<const float*> channels;
        for (const auto& channel : audio) {
            channels.push_back(channel.data());
        }
        std::string error;
        int written = 0;
        try {
            auhost::AudioWriter writer(fd, file.string(), c.format, c.channels, 44100, {}, c.limit);
            writer.start(c.expected);
            writer.write(channels.data(), c.frames);
            writer.close();
            written = writer.format();
        } catch (const std::runtime_error& e) {
            error = e.what();
        }
        ::close(fd);
        EXPECT_EQ(written, c.written) << error;
        if (c.written == 0) {
            EXPECT_NE(error.find("the audio would pass"), std::string::npos) << error;
            if (c.limit) {
                EXPECT_LE(fs::file_size(file), c.limit->bytes) << "written past the limit";
            }
            continue;
        }
        SF_INFO info{};
        SNDFILE* back = sf_open(file.c_str(), SFM_READ, &info);
        if (back == nullptr) {
            ADD_FAILURE() << "unreadable: " << sf_strerror(nullptr);
            continue;
        }
        sf_close(back);
        EXPECT_EQ(info.frames, c.frames);
        if (c.written == c.format) {
            // In the container asked for: the file that the library writes, byte for byte.
            EXPECT_TRUE(slurp(file) == writtenByTheLibrary(dir / "plain", c.format, audio));
        }
    }
}

} // namespace
