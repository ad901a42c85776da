// The sound cues on Linux: each cue is uploaded once into the sound server's sample cache and
// started there by one request, so nothing on our side has to keep the server fed while it plays.
// A new cue ends the one still sounding. The server may be PulseAudio or PipeWire's pulse server.
#pragma once

#include <array>
#include <filesystem>
#include <ostream>
#include <optional>
#include <string>

#include "core/game_types.h"
#include "core/paths.h"

struct pa_context;
struct pa_stream;
struct pa_threaded_mainloop;

namespace tessary {

class PulseCuePlayer : public CuePlayer {
public:
    // Reads the three wave files from folder, found by their bare names, to check and name them,
    // and connects to the sound server, reading them again into it once it answers; the game
    // keeps none of their sound. Never throws and never waits for the server: a file that cannot
    // be played gets the default tone and one warning line naming it; with no server every cue is
    // silent and one warning line says so. The lines go to warnings, or to standard error when it
    // is null.
    explicit PulseCuePlayer(const std::filesystem::path& folder = ExecutableDirectory(),
                            std::ostream* warnings = nullptr);
    ~PulseCuePlayer() override;
    PulseCuePlayer(const PulseCuePlayer&) = delete;
    PulseCuePlayer& operator=(const PulseCuePlayer&) = delete;

    // Asks the server to start the cue and returns at once; the cue still sounding is ended. Before
    // the cues are in the server, the latest cue asked for waits for them. When the server has gone
    // away, this connects again and uploads the cues anew.
    void PlayCue(SoundCue cue) override;

    enum class Connection { Connecting, Ready, Lost };
    // Where the connection stands: Ready once every cue has been offered to the server's cache
    // (one it refused is silent, and a warning line says so).
    Connection State() const;

    bool PlaysDefaultTone(SoundCue cue) const { return cues_[Number(cue)].file.empty(); }
    // The cue's name in the server's sample cache.
    const std::string& SampleName(SoundCue cue) const { return cues_[Number(cue)].name; }

private:
    struct Cue {
        std::filesystem::path file;  // empty for the default tone
        std::size_t bytes = 0;  // its samples' size, as read when it was named
        int rate = 0;
        int channels = 0;
        std::string name;
    };

    static std::size_t Number(SoundCue cue) { return static_cast<std::size_t>(cue); }
    static void OnContextState(pa_context* context, void* self);
    static void OnUploadState(pa_stream* stream, void* self);
    static void OnStarted(pa_context* context, std::uint32_t input, void* self);

    // The following run with the main loop's lock held.
    void Connect();
    void UploadNext();
    bool WriteCue(pa_stream* stream, const Cue& cue);
    void Uploaded(bool done);
    void Play(SoundCue cue);
    void EndSounding();
    void Lose(pa_context* context);
    void Drop(pa_context* context);
    void Warn(const std::string& line);

    std::array<Cue, 3> cues_;
    std::ostream* warnings_;
    pa_threaded_mainloop* loop_ = nullptr;
    pa_context* context_ = nullptr;  // null while no connection is being made or held
    pa_stream* upload_ = nullptr;  // the cue on its way into the server
    std::size_t uploaded_ = 0;  // how many cues have been through upload_ on this connection
    bool ready_ = false;  // every cue has been offered to the server's cache
    bool firstConnection_ = true;
    bool connectAsked_ = false;
    bool warnedServer_ = false;
    int unanswered_ = 0;  // play requests sent and not yet answered
    std::uint32_t sounding_;  // the sink input of the latest cue, or PA_INVALID_INDEX
    std::optional<SoundCue> waiting_;
};

}  // namespace tessary
