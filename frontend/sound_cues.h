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

}  // namespace tessary
