// The sound cues on Linux: SDL2's own audio device, fed from a queue that holds one cue at a time,
// so a new cue cuts the one still sounding and starts at once, the way the cues behave everywhere
// else.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/game_types.h"
#include "core/paths.h"

namespace tessary {

// What a cue plays when its wave file is missing or unusable: a short plain tone.
inline constexpr int kDefaultToneHertz = 660;
inline constexpr int kDefaultToneMilliseconds = 300;
inline constexpr int kDefaultToneSampleRate = 44100;

// The default tone as a complete 16-bit mono wave file, in memory.
std::vector<std::uint8_t> DefaultToneWave();

// The sample format the device plays, and so the format every loaded cue holds.
struct CueFormat {
    int rate = 0;
    int channels = 0;
    std::uint16_t sampleFormat = 0;  // an SDL_AudioFormat: AUDIO_S16SYS and the like
};

class SdlCuePlayer : public CuePlayer {
public:
    // Opens the audio device and loads the three wave files from folder, found by their bare names,
    // each converted once to the device's format. Never throws: a file that cannot be played gets
    // the default tone and one line on warnings naming it; with no audio device every cue is silent
    // and no file is read. Only one SdlCuePlayer may exist at a time: SDL's audio is global.
    explicit SdlCuePlayer(const std::filesystem::path& folder = ExecutableDirectory(),
                          std::ostream& warnings = std::cerr);
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer&) = delete;
    SdlCuePlayer& operator=(const SdlCuePlayer&) = delete;

    // Starts the cue and returns at once, cutting any cue still sounding.
    void PlayCue(SoundCue cue) override;

    bool HasDevice() const { return device_ != 0; }
    bool PlaysDefaultTone(SoundCue cue) const { return HasDevice() && defaultTone_[Number(cue)]; }
    const CueFormat& Format() const { return format_; }
    // The cue's samples in the device's format.
    const std::vector<std::uint8_t>& Samples(SoundCue cue) const { return samples_[Number(cue)]; }
    // What is still waiting in the queue to be played, in bytes.
    std::size_t QueuedBytes() const;

private:
    static std::size_t Number(SoundCue cue) { return static_cast<std::size_t>(cue); }
    void LoadCue(SoundCue cue, const std::filesystem::path& file, std::ostream& warnings);

    std::uint32_t device_ = 0;
    CueFormat format_;
    std::array<std::vector<std::uint8_t>, 3> samples_;
    std::array<bool, 3> defaultTone_{};
};

}  // namespace tessary
