#include "cue_samples.h"

#include <sndfile.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <system_error>

#include "sound_cues.h"

namespace tessary {
namespace {

// Our cues are about 100 KB; a file this large is not a cue and would only slow the start.
constexpr std::uintmax_t kLargestCueFile = 16u << 20;
// What the sound servers accept for a sample.
constexpr int kHighestRate = 384000;
constexpr int kMostChannels = 32;

struct SoundFileCloser {
    void operator()(SNDFILE* file) const { sf_close(file); }
};

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

std::variant<CueSamples, std::string> ReadCueSamples(const std::filesystem::path& file)
{
    // A FIFO or a device would hang the reader or never end, so only a regular file is opened.
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (status.type() == std::filesystem::file_type::not_found) {
        return std::string("was not found");
    }
    if (error) {
        return "cannot be read (" + error.message() + ")";
    }
    if (!std::filesystem::is_regular_file(status)) {
        return std::string("is not a file");
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return std::string("cannot be read");
    }
    if (size > kLargestCueFile) {
        return std::string("is too large for a sound cue");
    }

    SF_INFO info{};
    const std::unique_ptr<SNDFILE, SoundFileCloser> sound(sf_open(file.c_str(), SFM_READ, &info));
    if (!sound) {
        return "is not a playable wave file (" + OneLine(sf_strerror(nullptr)) + ")";
    }
    const int type = info.format & SF_FORMAT_TYPEMASK;
    if (type != SF_FORMAT_WAV && type != SF_FORMAT_WAVEX) {
        return std::string("is not a wave file");
    }
    if (info.samplerate <= 0 || info.samplerate > kHighestRate || info.channels <= 0 ||
        info.channels > kMostChannels) {
        return std::string("is not a playable wave file (its rate or channels are out of range)");
    }
    if (info.frames <= 0) {
        return std::string("holds no sound");
    }
    const auto frames = static_cast<std::size_t>(info.frames);
    const auto channels = static_cast<std::size_t>(info.channels);
    if (frames > kLargestCueBytes / sizeof(std::int16_t) / channels) {
        return std::string("is too large for a sound cue");
    }

    CueSamples cue{info.samplerate, info.channels, std::vector<std::int16_t>(frames * channels)};
    // A file cut short yields fewer frames than its header promises: what is there is the cue.
    const sf_count_t read = sf_readf_short(sound.get(), cue.samples.data(), info.frames);
    if (read < 0 || (read == 0 && sf_error(sound.get()) != SF_ERR_NO_ERROR)) {
        return "is not a playable wave file (" + OneLine(sf_strerror(sound.get())) + ")";
    }
    if (read == 0) {
        return std::string("holds no sound");
    }
    cue.samples.resize(static_cast<std::size_t>(read) * channels);
    return cue;
}

CueSamples DefaultTone()
{
    constexpr int frames = kDefaultToneSampleRate * kDefaultToneMilliseconds / 1000;
    constexpr int fadeFrames = kDefaultToneSampleRate / 100;  // 10 ms each end, so it does not click
    CueSamples tone{kDefaultToneSampleRate, 1, std::vector<std::int16_t>(frames)};
    for (int i = 0; i < frames; ++i) {
        const double fade = std::min({1.0, double(i) / fadeFrames, double(frames - 1 - i) / fadeFrames});
        const double phase = 2 * std::numbers::pi * kDefaultToneHertz * i / kDefaultToneSampleRate;
        tone.samples[static_cast<std::size_t>(i)] =
            static_cast<std::int16_t>(std::lround(0.5 * 32767 * fade * std::sin(phase)));
    }
    return tone;
}

}  // namespace tessary
