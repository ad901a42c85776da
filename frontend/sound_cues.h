// The sound cues: each SoundCue is a wave file found by its bare name beside the executable.
#pragma once

#include "core/game_types.h"

namespace tessary {

constexpr const char* CueFileName(SoundCue cue)
{
    switch (cue) {
    case SoundCue::Chime: return "CHIMES.WAV";
    case SoundCue::Explode: return "EXPLODE.WAV";
    case SoundCue::Horn: return "HORN1.WAV";
    }
    return "";
}

// What a cue plays when its wave file is missing or unusable: a short plain tone.
inline constexpr int kDefaultToneHertz = 660;
inline constexpr int kDefaultToneMilliseconds = 300;
inline constexpr int kDefaultToneSampleRate = 44100;

}  // namespace tessary
