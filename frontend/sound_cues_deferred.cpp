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
    if (module_.empty()) {
        try {
            module_ = ExecutableDirectory() / "tessary-sound.so";
        } catch (const GameError&) {
            // Only the sound lies there when the player has named a list of their own.
            std::fputs("tessary: warning: the program cannot find its own folder, which holds its sound module, "
                       "so the game is silent\n",
                       stderr);
            return;
        }
    }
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
