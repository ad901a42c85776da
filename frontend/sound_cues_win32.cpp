#include "sound_cues_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include "sound_cues.h"

namespace tessary {

void WinmmCuePlayer::PlayCue(SoundCue cue)
{
    // The bare name: the sound service looks beside the executable first. SND_ASYNC alone, so the
    // call returns at once and a missing file still gives the system's default sound. The result
    // tells nothing the game could act on.
    static_cast<void>(sndPlaySoundA(CueFileName(cue), SND_ASYNC));
}

}  // namespace tessary
