// The one entry point of tessary-sound.so, the module that holds the sound libraries.
#include "sound_cues_pulse.h"

extern "C" __attribute__((visibility("default"))) tessary::CuePlayer* tessary_new_cue_player()
{
    return new tessary::PulseCuePlayer();
}
