// The sound cues on Windows: the system's sound service plays each cue's wave file by its name.
#pragma once

#include "core/game_types.h"

namespace tessary {

class WinmmCuePlayer final : public CuePlayer {
public:
    void PlayCue(SoundCue cue) override;
};

}  // namespace tessary
