#include "sound_cues_deferred.h"

#include <dlfcn.h>

#include <cstdio>

namespace tessary {

DeferredCuePlayer::DeferredCuePlayer(std::filesystem::path module) : module_(std::move(module)) {}

// The module stays loaded to the end of the process: its player is gone, but the audio libraries
// it brought in may still hold threads and handlers.
DeferredCuePlayer::~DeferredCuePlayer() = default;

void DeferredCuePlayer::Load()
{
    if (loaded_) {
        return;
    }
    loaded_ = true;
    void* module = dlopen(module_.c_str(), RTLD_NOW | RTLD_LOCAL);
    using Factory = CuePlayer* (*)();
    const auto factory = module ? reinterpret_cast<Factory>(dlsym(module, "tessary_new_cue_player")) : nullptr;
    if (factory == nullptr) {
        std::fprintf(stderr, "tessary: warning: %s could not be loaded, so the game is silent (%s)\n",
                     PathText(module_).c_str(), dlerror());
        return;
    }
    player_.reset(factory());
}

void DeferredCuePlayer::PlayCue(SoundCue cue)
{
    Load();
    if (player_) {
        player_->PlayCue(cue);
    }
}

}  // namespace tessary
