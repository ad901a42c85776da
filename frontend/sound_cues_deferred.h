// The sound cues as the program uses them on Linux: the sound libraries live in a module beside the
// executable, tessary-sound.so, loaded once the window is up, so that the first sight of the board
// never waits for them to load.
#pragma once

#include <filesystem>
#include <memory>

#include "core/game_types.h"
#include "core/paths.h"

namespace tessary {

class DeferredCuePlayer : public CuePlayer {
public:
    // module: the sound module; when empty, tessary-sound.so beside the executable, looked for at
    // the load.
    explicit DeferredCuePlayer(std::filesystem::path module = {});
    ~DeferredCuePlayer() override;
    DeferredCuePlayer(const DeferredCuePlayer&) = delete;
    DeferredCuePlayer& operator=(const DeferredCuePlayer&) = delete;

    // Loads the module and its cues; once only. A module that cannot be found or loaded leaves
    // every cue silent, with one warning on standard error that says why.
    void Load();

    // Loads first if Load has not run yet.
    void PlayCue(SoundCue cue) override;

private:
    std::filesystem::path module_;
    bool loaded_ = false;
    std::unique_ptr<CuePlayer> player_;
};

}  // namespace tessary
