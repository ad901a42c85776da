// The sound cues on Linux: SDL2_mixer on one channel, so a new cue cuts the one still sounding and
// starts at once, the way the cues behave everywhere else.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <iostream>
#include <vector>

#include "core/game_types.h"
#include "core/item_list.h"

struct Mix_Chunk;

namespace tessary {

// What a cue plays when its wave file is missing or unusable: a short plain tone.
inline constexpr int kDefaultToneHertz = 660;
inline constexpr int kDefaultToneMilliseconds = 300;
inline constexpr int kDefaultToneSampleRate = 44100;

// The default tone as a complete 16-bit mono wave file, in memory.
std::vector<std::uint8_t> DefaultToneWave();

class SdlCuePlayer : public CuePlayer {
public:
    // Opens the audio device and loads the three wave files from folder, found by their bare names.
    // Never throws: a file that cannot be played gets the default tone and one line on warnings
    // naming it; with no audio device every cue is silent and no file is read.
    // Only one SdlCuePlayer may exist at a time: the mixer is global.
    explicit SdlCuePlayer(const std::filesystem::path& folder = ExecutableDirectory(),
                          std::ostream& warnings = std::cerr);
    ~SdlCuePlayer() override;
    SdlCuePlayer(const SdlCuePlayer&) = delete;
    SdlCuePlayer& operator=(const SdlCuePlayer&) = delete;

    // Starts the cue and returns at once, cutting any cue still sounding.
    void PlayCue(SoundCue cue) override;

    bool HasDevice() const { return open_; }
    bool PlaysDefaultTone(SoundCue cue) const { return open_ && chunks_[Number(cue)] == defaultTone_; }

private:
    static std::size_t Number(SoundCue cue) { return static_cast<std::size_t>(cue); }
    Mix_Chunk* LoadCue(const std::filesystem::path& file, std::ostream& warnings);

    bool open_ = false;
    std::array<Mix_Chunk*, 3> chunks_{};
    Mix_Chunk* defaultTone_ = nullptr;
};

}  // namespace tessary
