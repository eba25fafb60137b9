#include "host/OutputFormat.h"

#include "support/NumberText.h"

#include <sndfile.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <stdexcept>

namespace auhost {

namespace {

// What a file format keeps of the sample rate: the rate that a file written at `rate` says it has, or 0
// when the format cannot be written at that rate at all.
int anyRate(int rate) {
    return rate;
}
int only8000(int) {
    return 8000;
}
int only44100(int) {
    return 44100;
}
/// A 16-bit field.
int upTo65535(int rate) {
    return rate <= 65535 ? rate : 0;
}
/// The sample period in whole units of 100 ns, which reads back as a rate in whole hertz.
int periodIn100ns(int rate) {
    const int period = 10000000 / rate;
    return period > 0 ? 10000000 / period : 0;
}
/// FLAC frame headers: whole hertz up to 65535, tens of hertz up to 655350.
int flacRate(int rate) {
    return rate <= 65535 || (rate <= 655350 && rate % 10 == 0) ? rate : 0;
}
/// The Vorbis encoder's range.
int vorbisRate(int rate) {
    return rate <= 200000 ? rate : 0;
}
int opusRate(int rate) {
    for (const int held : {8000, 12000, 16000, 24000, 48000}) {
        if (rate == held) {
            return rate;
        }
    }
    return 0;
}
int mpegRate(int rate) {
    for (const int held : {8000, 11025, 12000, 16000, 22050, 24000, 32000, 44100, 48000}) {
        if (rate == held) {
            return rate;
        }
    }
    return 0;
}

struct Container {
    const char* extension;
    int major;
    int usual;              ///< sample format when the input's does not fit
    int (*storedRate)(int); ///< what the file keeps of the sample rate, as above
    int writesWrongly = 0;  ///< a sample format that the library writes wrongly in it: never chosen
    /// Whether 8-bit mono gains a frame in it: the pad byte after an odd number of them.
    bool padsMono8Bit = false;
};

// Every container libsndfile writes, under its usual extensions; the common ones first. Not SD2: the
// library writes it only to a file it opens by name itself, never to the descriptor that auhost gives it.
// Not SDS: its writer turns the last, partly filled packet of samples into silence. PAF holds no 24-bit:
// its writer pads that to blocks of 10 frames, and garbles more than two channels.
constexpr Container kContainers[] = {
    {"wav", SF_FORMAT_WAV, SF_FORMAT_PCM_24, anyRate},
    {"flac", SF_FORMAT_FLAC, SF_FORMAT_PCM_24, flacRate},
    {"aiff", SF_FORMAT_AIFF, SF_FORMAT_PCM_24, anyRate, 0, true},
    {"aif", SF_FORMAT_AIFF, SF_FORMAT_PCM_24, anyRate, 0, true},
    {"caf", SF_FORMAT_CAF, SF_FORMAT_PCM_24, anyRate},
    {"w64", SF_FORMAT_W64, SF_FORMAT_PCM_24, anyRate},
    {"rf64", SF_FORMAT_RF64, SF_FORMAT_PCM_24, anyRate},
    {"ogg", SF_FORMAT_OGG, SF_FORMAT_VORBIS, vorbisRate},
    {"oga", SF_FORMAT_OGG, SF_FORMAT_VORBIS, vorbisRate},
    {"opus", SF_FORMAT_OGG, SF_FORMAT_OPUS, opusRate},
    {"mp3", SF_FORMAT_MPEG, SF_FORMAT_MPEG_LAYER_III, mpegRate},
    {"au", SF_FORMAT_AU, SF_FORMAT_PCM_24, anyRate},
    {"snd", SF_FORMAT_AU, SF_FORMAT_PCM_24, anyRate},
    {"avr", SF_FORMAT_AVR, SF_FORMAT_PCM_16, anyRate},
    {"htk", SF_FORMAT_HTK, SF_FORMAT_PCM_16, periodIn100ns},
    {"iff", SF_FORMAT_SVX, SF_FORMAT_PCM_16, upTo65535},
    {"svx", SF_FORMAT_SVX, SF_FORMAT_PCM_16, upTo65535},
    {"mat", SF_FORMAT_MAT5, SF_FORMAT_FLOAT, anyRate},
    {"mpc", SF_FORMAT_MPC2K, SF_FORMAT_PCM_16, upTo65535},
    {"nist", SF_FORMAT_NIST, SF_FORMAT_PCM_24, anyRate},
    {"paf", SF_FORMAT_PAF, SF_FORMAT_PCM_16, anyRate, SF_FORMAT_PCM_24},
    {"pvf", SF_FORMAT_PVF, SF_FORMAT_PCM_16, anyRate},
    {"raw", SF_FORMAT_RAW, SF_FORMAT_FLOAT, anyRate},
    {"sf", SF_FORMAT_IRCAM, SF_FORMAT_FLOAT, anyRate},
    // Unsigned 8-bit samples keep their rate as a time constant, which misses most rates.
    {"voc", SF_FORMAT_VOC, SF_FORMAT_PCM_16, anyRate, SF_FORMAT_PCM_U8, true},
    {"wve", SF_FORMAT_WVE, SF_FORMAT_ALAW, only8000},
    {"xi", SF_FORMAT_XI, SF_FORMAT_DPCM_16, only44100},
};

/// Rates within this fraction of each other are the same rate.
constexpr double kRateTolerance = 1e-4;

/// Whether `subtype` is stored sample by sample (linear PCM, floating point, u-law or A-law), not coded
/// (ADPCM, GSM, MPEG, Vorbis, Opus, ALAC and the like, which work on blocks of samples).
bool isPlain(int subtype) {
    switch (subtype) {
    case SF_FORMAT_PCM_S8:
    case SF_FORMAT_PCM_U8:
    case SF_FORMAT_PCM_16:
    case SF_FORMAT_PCM_24:
    case SF_FORMAT_PCM_32:
    case SF_FORMAT_FLOAT:
    case SF_FORMAT_DOUBLE:
    case SF_FORMAT_ULAW:
    case SF_FORMAT_ALAW:
        return true;
    default:
        return false;
    }
}

bool isEightBit(int subtype) {
    return subtype == SF_FORMAT_PCM_S8 || subtype == SF_FORMAT_PCM_U8 || subtype == SF_FORMAT_ULAW ||
           subtype == SF_FORMAT_ALAW;
}

/// Whether `container` stores `subtype` at `channels` as it is written.
bool fits(const Container& container, int subtype, int channels, int sampleRate) {
    if (subtype == container.writesWrongly ||
        (container.padsMono8Bit && channels == 1 && isEightBit(subtype))) {
        return false;
    }
    SF_INFO info{};
    info.format = container.major | subtype;
    info.channels = channels;
    info.samplerate = sampleRate;
    return sf_format_check(&info) != 0;
}

} // namespace

std::string knownExtensions() {
    std::string list;
    for (const auto& c : kContainers) {
        list += (list.empty() ? "" : ", ") + std::string(c.extension);
    }
    return list;
}

std::string lowercaseExtension(const std::string& path) {
    std::string extension = std::filesystem::path(path).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return extension;
}

bool writesExtension(const std::string& extension) {
    return !extension.empty() &&
           std::any_of(std::begin(kContainers), std::end(kContainers),
                       [&](const Container& c) { return extension.substr(1) == c.extension; });
}

std::string unknownExtensionReason(const std::string& extension) {
    return extension.empty() ? std::string("its name has no extension")
                             : "unknown extension '" + extension + "'";
}

OutputFormat chooseOutputFormat(const std::string& path, int subtype, int channels, int sampleRate,
                                bool hasChannelMap, int fallbackContainer) {
    const std::string extension = lowercaseExtension(path);
    Container container{"", 0, SF_FORMAT_PCM_24, anyRate};
    if (extension.empty() && fallbackContainer != 0) {
        // The input's container, as the extension whose usual sample format is the input's where there is
        // one (an Opus stream stays Opus, not Vorbis).
        container.major = fallbackContainer == SF_FORMAT_WAVEX ? SF_FORMAT_WAV : fallbackContainer;
        const Container* match = nullptr;
        for (const auto& c : kContainers) {
            if (c.major == container.major &&
                (match == nullptr || (c.usual == subtype && match->usual != subtype))) {
                match = &c;
            }
        }
        if (match != nullptr) {
            container = *match;
        }
    }
    for (const auto& c : kContainers) {
        if (!extension.empty() && extension.substr(1) == c.extension) {
            container = c;
        }
    }
    if (container.major == 0) {
        throw std::runtime_error("cannot write '" + path + "': " + unknownExtensionReason(extension) +
                                 " to choose the file format by; auhost writes " + knownExtensions());
    }
    if (container.major == SF_FORMAT_WAV && hasChannelMap) {
        container.major = SF_FORMAT_WAVEX;
    }
    const int major = container.major;

    const auto cannotHold = [&] {
        return std::runtime_error("cannot write '" + path + "': its file format cannot hold " +
                                  platform::support::countText(channels, "channel") + " at " +
                                  std::to_string(sampleRate) + " Hz");
    };
    const int stored = container.storedRate(sampleRate);
    if (stored == 0 || std::abs(stored - sampleRate) > kRateTolerance * sampleRate) {
        throw cannotHold();
    }

    OutputFormat out;
    out.keepsChannelMap = major == SF_FORMAT_WAVEX || major == SF_FORMAT_RF64;
    // The input's sample format unless it is coded (a coded one is never carried into another container),
    // then the container's usual one, then the first plain one that libsndfile accepts.
    for (const int candidate : {isPlain(subtype) ? subtype : 0, container.usual}) {
        if (candidate != 0 && fits(container, candidate, channels, sampleRate)) {
            out.format = major | candidate;
            return out;
        }
    }
    int count = 0;
    sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE_COUNT, &count, sizeof count);
    for (int i = 0; i < count; ++i) {
        SF_FORMAT_INFO info{};
        info.format = i;
        sf_command(nullptr, SFC_GET_FORMAT_SUBTYPE, &info, sizeof info);
        if (isPlain(info.format) && fits(container, info.format, channels, sampleRate)) {
            out.format = major | info.format;
            return out;
        }
    }
    throw cannotHold();
}

} // namespace auhost
