#include "sound_cues_pulse.h"

#include <pulse/pulseaudio.h>

#include <algorithm>
#include <array>
#include <cassert>
#include <cctype>
#include <cstdio>
#include <optional>
#include <span>
#include <tuple>
#include <variant>

#include "cue_sound.h"
#include "sound_cues.h"

namespace tessary {
namespace {

// The name the desktop shows the game by, and its icon: the one the menu entry installs.
constexpr const char* kApplicationName = "Tessary";
constexpr const char* kApplicationId = "io.github.tessary.Tessary";
constexpr const char* kRole = "game";

// A cue is read, and written into the server, in blocks of this many samples: a whole number of
// frames for every channel count up to 32.
constexpr std::size_t kBlockSamples = 32 * 256;

// A cue's name in the server's sample cache, which sinks and sources share, and the size of its
// samples, from one reading of its sound. The name holds the cue's file and a hash of its sound,
// so every game that plays the same sound replaces the same entry rather than adding one, however
// often it is started, and a changed file gets an entry of its own rather than the sound of
// another game's.
std::pair<std::string, std::size_t> NameAndSize(SoundCue cue, CueSound sound)
{
    std::uint64_t hash = 14695981039346656037u;  // 64-bit FNV-1a
    const auto add = [&hash](std::uint64_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) {
            hash = (hash ^ ((value >> (8 * i)) & 0xff)) * 1099511628211u;
        }
    };
    add(static_cast<std::uint64_t>(sound.Rate()), 4);
    add(static_cast<std::uint64_t>(sound.Channels()), 4);
    std::size_t size = 0;
    std::array<std::int16_t, kBlockSamples> block;
    while (const std::size_t read = sound.Read(block)) {
        for (std::size_t i = 0; i < read; ++i) {
            add(static_cast<std::uint16_t>(block[i]), 2);
        }
        size += read * sizeof(std::int16_t);
    }
    std::string name = "tessary.";
    for (const char* c = CueFileName(cue); *c != '\0' && *c != '.'; ++c) {
        name += static_cast<char>(std::tolower(static_cast<unsigned char>(*c)));
    }
    char hex[17];
    std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(hash));
    return {name + '.' + hex, size};
}

pa_proplist* Properties(const char* mediaName)
{
    pa_proplist* properties = pa_proplist_new();
    pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, kApplicationName);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, kApplicationId);
    pa_proplist_sets(properties, PA_PROP_APPLICATION_ICON_NAME, kApplicationId);
    pa_proplist_sets(properties, PA_PROP_MEDIA_ROLE, kRole);
    if (mediaName != nullptr) {
        pa_proplist_sets(properties, PA_PROP_MEDIA_NAME, mediaName);
    }
    return properties;
}

constexpr SoundCue kCues[] = {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn};

// Silence after each cue in the cache. PipeWire's pulse server ends a sample a few milliseconds
// before its last frame (about 190 of 52 920 here); what it leaves out is then this silence, not
// the end of the cue. Never empty, even at the lowest rates: the client library takes no write
// without bytes.
std::size_t SilenceBytes(int rate, int channels)
{
    const int frames = (rate + 19) / 20;
    return static_cast<std::size_t>(frames * channels) * sizeof(std::int16_t);
}

}  // namespace

PulseCuePlayer::PulseCuePlayer(const std::filesystem::path& folder, std::ostream* warnings)
    : warnings_(warnings), sounding_(PA_INVALID_INDEX)
{
    for (const SoundCue cue : kCues) {
        Cue& slot = cues_[Number(cue)];
        const auto file = folder / CueFileName(cue);
        const auto take = [&slot, cue](CueSound sound) {
            slot.rate = sound.Rate();
            slot.channels = sound.Channels();
            std::tie(slot.name, slot.bytes) = NameAndSize(cue, std::move(sound));
        };
        auto opened = CueSound::Open(file);
        if (auto* sound = std::get_if<CueSound>(&opened)) {
            take(std::move(*sound));
            if (slot.bytes > 0) {
                slot.file = file;
            } else {
                opened = std::string("holds no sound");
            }
        }
        if (auto* problem = std::get_if<std::string>(&opened)) {
            Warn("tessary: warning: " + PathText(file) + ' ' + *problem + "; a default tone plays instead");
            take(CueSound::DefaultTone());
        }
    }

    loop_ = pa_threaded_mainloop_new();
    if (loop_ == nullptr || pa_threaded_mainloop_start(loop_) < 0) {
        Warn("tessary: warning: the sound server's client cannot start its thread, so the game is silent");
        if (loop_ != nullptr) {
            pa_threaded_mainloop_free(loop_);
            loop_ = nullptr;
        }
        return;
    }
    pa_threaded_mainloop_lock(loop_);
    Connect();
    pa_threaded_mainloop_unlock(loop_);
}

PulseCuePlayer::~PulseCuePlayer()
{
    if (loop_ == nullptr) {
        return;
    }
    // With the thread stopped no callback runs any more; the cue still sounding plays to its end.
    pa_threaded_mainloop_stop(loop_);
    if (context_ != nullptr) {
        pa_context* context = context_;
        Drop(context);
        pa_context_disconnect(context);
        pa_context_unref(context);
    }
    pa_threaded_mainloop_free(loop_);
}

void PulseCuePlayer::PlayCue(SoundCue cue)
{
    if (loop_ == nullptr) {
        return;
    }
    pa_threaded_mainloop_lock(loop_);
    if (ready_) {
        Play(cue);
    } else {
        waiting_ = cue;
        if (context_ == nullptr && !connectAsked_) {
            // The server went away: connect again from the loop's thread, which may take a while
            // to find out that it is still away.
            connectAsked_ = true;
            pa_mainloop_api_once(
                pa_threaded_mainloop_get_api(loop_),
                [](pa_mainloop_api*, void* self) {
                    auto& player = *static_cast<PulseCuePlayer*>(self);
                    player.connectAsked_ = false;
                    if (player.context_ == nullptr) {
                        player.Connect();
                    }
                },
                this);
        }
    }
    pa_threaded_mainloop_unlock(loop_);
}

PulseCuePlayer::Connection PulseCuePlayer::State() const
{
    if (loop_ == nullptr) {
        return Connection::Lost;
    }
    pa_threaded_mainloop_lock(loop_);
    const Connection state = ready_ ? Connection::Ready : context_ ? Connection::Connecting : Connection::Lost;
    pa_threaded_mainloop_unlock(loop_);
    return state;
}

void PulseCuePlayer::Connect()
{
    assert(context_ == nullptr);
    pa_proplist* properties = Properties(nullptr);
    context_ = pa_context_new_with_proplist(pa_threaded_mainloop_get_api(loop_), kApplicationName, properties);
    pa_proplist_free(properties);
    if (context_ == nullptr) {
        Warn("tessary: warning: the sound server's client cannot be set up, so the game is silent");
        return;
    }
    pa_context_set_state_callback(context_, OnContextState, this);
    // A game never starts a sound server of its own. A server that is not there at all may fail
    // the connection at once, through the state callback, before this returns.
    pa_context* context = context_;
    if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 && context_ == context) {
        Lose(context);
    }
}

void PulseCuePlayer::OnContextState(pa_context* context, void* self)
{
    auto& player = *static_cast<PulseCuePlayer*>(self);
    if (context != player.context_) {
        return;
    }
    switch (pa_context_get_state(context)) {
    case PA_CONTEXT_READY:
        player.UploadNext();
        break;
    case PA_CONTEXT_FAILED:
    case PA_CONTEXT_TERMINATED: player.Lose(context); break;
    default:
        break;
    }
}

void PulseCuePlayer::Lose(pa_context* context)
{
    // Only the first connection's failure is worth a word: later ones are a server that went away
    // in the game, which the game survives, or attempts to find it back.
    if (firstConnection_ && !ready_) {
        const bool answered = upload_ != nullptr || uploaded_ > 0;
        Warn(answered ? std::string("tessary: warning: the sound server went away before it had the cues (") +
                            pa_strerror(pa_context_errno(context)) + "); they play once it is back"
                      : std::string("tessary: warning: no sound server to play the cues (") +
                            pa_strerror(pa_context_errno(context)) + "), so the game is silent");
    }
    Drop(context);
    pa_context_unref(context);
}

void PulseCuePlayer::Drop(pa_context* context)
{
    assert(context == context_);
    pa_context_set_state_callback(context, nullptr, nullptr);
    if (upload_ != nullptr) {
        pa_stream_set_state_callback(upload_, nullptr, nullptr);
        pa_stream_unref(upload_);
        upload_ = nullptr;
    }
    uploaded_ = 0;
    context_ = nullptr;
    firstConnection_ = false;
    ready_ = false;
    unanswered_ = 0;
    sounding_ = PA_INVALID_INDEX;
    waiting_.reset();
}

void PulseCuePlayer::UploadNext()
{
    assert(upload_ == nullptr);
    if (uploaded_ == std::size(kCues)) {
        ready_ = true;
        if (waiting_) {
            Play(*waiting_);
            waiting_.reset();
        }
        return;
    }
    // One cue at a time: the client library's shared memory then holds one cue on its way, not
    // all three.
    const SoundCue cue = kCues[uploaded_];
    const Cue& slot = cues_[Number(cue)];
    const pa_sample_spec spec{PA_SAMPLE_S16NE, static_cast<std::uint32_t>(slot.rate),
                              static_cast<std::uint8_t>(slot.channels)};
    // The channels in a wave file's order, which names them for up to 18 channels; any further
    // ones are auxiliary.
    pa_channel_map channels;
    pa_channel_map_init_extend(&channels, spec.channels, PA_CHANNEL_MAP_WAVEEX);
    pa_proplist* properties = Properties(CueFileName(cue));
    upload_ = pa_stream_new_with_proplist(context_, slot.name.c_str(), &spec, &channels, properties);
    pa_proplist_free(properties);
    if (upload_ == nullptr) {
        Uploaded(false);
        return;
    }
    pa_stream_set_state_callback(upload_, OnUploadState, this);
    if (pa_stream_connect_upload(upload_, slot.bytes + SilenceBytes(slot.rate, slot.channels)) < 0) {
        Uploaded(false);
    }
}

void PulseCuePlayer::OnUploadState(pa_stream* stream, void* self)
{
    auto& player = *static_cast<PulseCuePlayer*>(self);
    if (stream != player.upload_) {
        return;
    }
    switch (pa_stream_get_state(stream)) {
    case PA_STREAM_READY:
        if (!player.WriteCue(stream, player.cues_[Number(kCues[player.uploaded_])]) ||
            pa_stream_finish_upload(stream) < 0) {
            player.Uploaded(false);
        }
        break;
    case PA_STREAM_TERMINATED: player.Uploaded(true); break;
    case PA_STREAM_FAILED: player.Uploaded(false); break;
    default: break;
    }
}

// Reads the cue anew, block by block, straight into the client library's shared memory, followed
// by its silence. A file that has gone since, or is shorter now, is made up with silence to the
// size the server expects.
bool PulseCuePlayer::WriteCue(pa_stream* stream, const Cue& cue)
{
    std::optional<CueSound> sound;
    if (cue.file.empty()) {
        sound = CueSound::DefaultTone();
    } else if (auto opened = CueSound::Open(cue.file); auto* file = std::get_if<CueSound>(&opened)) {
        sound = std::move(*file);
    }
    const std::size_t frameBytes = static_cast<std::size_t>(cue.channels) * sizeof(std::int16_t);
    std::size_t soundLeft = cue.bytes / sizeof(std::int16_t);
    std::size_t left = cue.bytes + SilenceBytes(cue.rate, cue.channels);
    while (left > 0) {
        void* data = nullptr;
        std::size_t size = std::min(left, kBlockSamples * sizeof(std::int16_t));
        if (pa_stream_begin_write(stream, &data, &size) < 0) {
            return false;
        }
        // Whole frames, so that every block starts with the first channel.
        size = std::min(size, left) / frameBytes * frameBytes;
        if (size == 0) {
            pa_stream_cancel_write(stream);
            return false;
        }
        const std::span<std::int16_t> block(static_cast<std::int16_t*>(data), size / sizeof(std::int16_t));
        const std::size_t fromSound = std::min(block.size(), soundLeft);
        const std::size_t read = sound ? sound->Read(block.first(fromSound)) : 0;
        std::fill(block.begin() + static_cast<std::ptrdiff_t>(read), block.end(), std::int16_t{0});
        soundLeft -= fromSound;
        if (pa_stream_write(stream, data, size, nullptr, 0, PA_SEEK_RELATIVE) < 0) {
            return false;
        }
        left -= size;
    }
    return true;
}

void PulseCuePlayer::Uploaded(bool done)
{
    if (!done && !warnedServer_) {
        warnedServer_ = true;
        Warn(std::string("tessary: warning: the sound server refused the cue ") + CueFileName(kCues[uploaded_]) +
             " (" + pa_strerror(pa_context_errno(context_)) + ")");
    }
    if (upload_ != nullptr) {
        pa_stream_set_state_callback(upload_, nullptr, nullptr);
        if (!done) {
            // A cue refused half-way is not left in the server for the rest of the game.
            pa_stream_disconnect(upload_);
        }
        pa_stream_unref(upload_);
        upload_ = nullptr;
    }
    ++uploaded_;
    UploadNext();
}

void PulseCuePlayer::Play(SoundCue cue)
{
    EndSounding();
    pa_proplist* properties = Properties(CueFileName(cue));
    // At the volume the server keeps for the game, which the player sets in the sound settings.
    pa_operation* request = pa_context_play_sample_with_proplist(
        context_, cues_[Number(cue)].name.c_str(), nullptr, PA_VOLUME_INVALID, properties, OnStarted, this);
    pa_proplist_free(properties);
    // Only a connection that is going away refuses to send it, and its end is handled there.
    if (request != nullptr) {
        ++unanswered_;
        pa_operation_unref(request);
    }
}

void PulseCuePlayer::OnStarted(pa_context* context, std::uint32_t input, void* self)
{
    auto& player = *static_cast<PulseCuePlayer*>(self);
    if (context != player.context_) {
        return;
    }
    assert(player.unanswered_ > 0);
    --player.unanswered_;
    if (input == PA_INVALID_INDEX) {
        if (!player.warnedServer_) {
            player.warnedServer_ = true;
            player.Warn(std::string("tessary: warning: the sound server cannot play a cue (") +
                        pa_strerror(pa_context_errno(context)) + ")");
        }
        return;
    }
    // The server answers in the order it was asked: a cue asked for after this one already ends it.
    player.sounding_ = input;
    if (player.unanswered_ > 0) {
        player.EndSounding();
    }
}

void PulseCuePlayer::EndSounding()
{
    if (sounding_ == PA_INVALID_INDEX) {
        return;
    }
    // A cue that has ended by itself is no longer there to end, and the server says so; that
    // answer needs no callback.
    if (pa_operation* request = pa_context_kill_sink_input(context_, sounding_, nullptr, nullptr)) {
        pa_operation_unref(request);
    }
    sounding_ = PA_INVALID_INDEX;
}

void PulseCuePlayer::Warn(const std::string& line)
{
    // Standard error is written through stdio: the C++ standard streams would cost the game some
    // 300 KiB of memory for their set-up alone.
    if (warnings_ != nullptr) {
        *warnings_ << line << std::endl;
    } else {
        std::fprintf(stderr, "%s\n", line.c_str());
    }
}

}  // namespace tessary
