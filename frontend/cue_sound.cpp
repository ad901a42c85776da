#include "cue_sound.h"

#include <sndfile.h>

#include <algorithm>
#include <cassert>
#include <cmath>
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

constexpr std::int64_t kToneFrames = std::int64_t{kDefaultToneSampleRate} * kDefaultToneMilliseconds / 1000;

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

std::int16_t ToneSample(std::int64_t frame)
{
    constexpr double fadeFrames = kDefaultToneSampleRate / 100;  // 10 ms each end, so it does not click
    const double fade =
        std::min({1.0, double(frame) / fadeFrames, double(kToneFrames - 1 - frame) / fadeFrames});
    const double phase = 2 * std::numbers::pi * kDefaultToneHertz * double(frame) / kDefaultToneSampleRate;
    return static_cast<std::int16_t>(std::lround(0.5 * 32767 * fade * std::sin(phase)));
}

}  // namespace

void CueSound::Closer::operator()(SNDFILE* file) const { sf_close(file); }

CueSound::CueSound(std::unique_ptr<SNDFILE, Closer> file, int rate, int channels, std::int64_t frames)
    : file_(std::move(file)), rate_(rate), channels_(channels), frames_(frames)
{
}

std::variant<CueSound, std::string> CueSound::Open(const std::filesystem::path& file)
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
    std::unique_ptr<SNDFILE, Closer> sound(sf_open(file.c_str(), SFM_READ, &info));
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
    if (static_cast<std::uint64_t>(info.frames) > kLargestCueBytes / sizeof(std::int16_t) / unsigned(info.channels)) {
        return std::string("is too large for a sound cue");
    }
    return CueSound(std::move(sound), info.samplerate, info.channels, info.frames);
}

CueSound CueSound::DefaultTone() { return CueSound(nullptr, kDefaultToneSampleRate, 1, kToneFrames); }

std::size_t CueSound::Read(std::span<std::int16_t> samples)
{
    const auto channels = static_cast<std::size_t>(channels_);
    const std::int64_t wanted = std::min(static_cast<std::int64_t>(samples.size() / channels), frames_ - read_);
    if (wanted <= 0) {
        return 0;
    }
    std::int64_t got = wanted;
    if (file_) {
        // A file cut short, or one that cannot be read on, yields fewer frames than its header
        // promises: what is there is the cue.
        got = std::max<sf_count_t>(sf_readf_short(file_.get(), samples.data(), wanted), 0);
        if (got < wanted) {
            frames_ = read_ + got;
        }
    } else {
        assert(channels == 1);
        for (std::int64_t frame = 0; frame < wanted; ++frame) {
            samples[static_cast<std::size_t>(frame)] = ToneSample(read_ + frame);
        }
    }
    read_ += got;
    return static_cast<std::size_t>(got) * channels;
}

}  // namespace tessary
