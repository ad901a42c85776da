#include "sound_cues_sdl.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <fstream>
#include <numbers>
#include <optional>
#include <string>
#include <system_error>

#include "sound_cues.h"

namespace tessary {
namespace {

// 512 frames at 44.1 kHz keep the delay from PlayCue to sound near 12 ms without drop-outs. The
// cues are 44.1 kHz mono, so loading them converts nothing and costs well under a millisecond;
// the sound server spreads the one channel over the speakers.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 1;
constexpr int kChunkFrames = 512;
// Our cues are about 50 KB; anything this large is not a cue and would only slow the start.
constexpr std::uintmax_t kLargestCueFile = 16u << 20;

bool playerExists = false;

void PutLittleEndian(std::vector<std::uint8_t>& bytes, std::uint32_t value, int size)
{
    for (int i = 0; i < size; ++i) {
        bytes.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    }
}

void PutTag(std::vector<std::uint8_t>& bytes, const char (&tag)[5])
{
    bytes.insert(bytes.end(), tag, tag + 4);
}

// The file's bytes, or why they cannot be had.
std::optional<std::string> ReadCueFile(const std::filesystem::path& file, std::vector<std::uint8_t>& bytes)
{
    std::error_code error;
    const auto status = std::filesystem::status(file, error);
    if (!std::filesystem::exists(status)) {
        return "was not found";
    }
    if (!std::filesystem::is_regular_file(status)) {
        return "is not a file";
    }
    const auto size = std::filesystem::file_size(file, error);
    if (error) {
        return "cannot be read";
    }
    if (size > kLargestCueFile) {
        return "is too large for a sound cue";
    }
    std::ifstream in(file, std::ios::binary);
    bytes.resize(static_cast<std::size_t>(size));
    if (!in.read(reinterpret_cast<char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()))) {
        return "cannot be read";
    }
    return std::nullopt;
}

// Only wave files are cues: the mixer would otherwise hand unknown bytes to its music decoders,
// some of which accept almost anything.
bool IsWaveFile(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
}

Mix_Chunk* DecodeWave(const std::vector<std::uint8_t>& bytes)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    return source != nullptr ? Mix_LoadWAV_RW(source, 1) : nullptr;
}

std::string OneLine(std::string text)
{
    std::replace(text.begin(), text.end(), '\n', ' ');
    std::replace(text.begin(), text.end(), '\r', ' ');
    return text;
}

}  // namespace

std::vector<std::uint8_t> DefaultToneWave()
{
    constexpr int frames = kDefaultToneSampleRate * kDefaultToneMilliseconds / 1000;
    constexpr int fadeFrames = kDefaultToneSampleRate / 100;  // 10 ms each end, so it does not click
    constexpr std::uint32_t dataBytes = frames * 2;

    std::vector<std::uint8_t> bytes;
    bytes.reserve(44 + dataBytes);
    PutTag(bytes, "RIFF");
    PutLittleEndian(bytes, 36 + dataBytes, 4);
    PutTag(bytes, "WAVE");
    PutTag(bytes, "fmt ");
    PutLittleEndian(bytes, 16, 4);
    PutLittleEndian(bytes, 1, 2);  // PCM
    PutLittleEndian(bytes, 1, 2);  // mono
    PutLittleEndian(bytes, kDefaultToneSampleRate, 4);
    PutLittleEndian(bytes, kDefaultToneSampleRate * 2, 4);
    PutLittleEndian(bytes, 2, 2);
    PutLittleEndian(bytes, 16, 2);
    PutTag(bytes, "data");
    PutLittleEndian(bytes, dataBytes, 4);
    for (int i = 0; i < frames; ++i) {
        const double fade = std::min({1.0, double(i) / fadeFrames, double(frames - 1 - i) / fadeFrames});
        const double phase = 2 * std::numbers::pi * kDefaultToneHertz * i / kDefaultToneSampleRate;
        const auto sample = static_cast<std::int16_t>(std::lround(0.5 * 32767 * fade * std::sin(phase)));
        PutLittleEndian(bytes, static_cast<std::uint16_t>(sample), 2);
    }
    return bytes;
}

SdlCuePlayer::SdlCuePlayer(const std::filesystem::path& folder, std::ostream& warnings)
{
    assert(!playerExists);
    playerExists = true;

    // Qt owns the process's signals and event loop; SDL only plays sound here.
    SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, "Tessary");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        return;
    }
    // Without a sound server SDL falls back to ALSA, and with no device this fails at once.
    if (Mix_OpenAudio(kDeviceRate, AUDIO_S16SYS, kDeviceChannels, kChunkFrames) != 0) {
        return;
    }
    // One channel: playing a cue on it replaces whatever it was playing.
    Mix_AllocateChannels(1);
    open_ = true;

    for (const SoundCue cue : {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn}) {
        chunks_[Number(cue)] = LoadCue(folder / CueFileName(cue), warnings);
    }
}

Mix_Chunk* SdlCuePlayer::LoadCue(const std::filesystem::path& file, std::ostream& warnings)
{
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> problem = ReadCueFile(file, bytes);
    Mix_Chunk* chunk = nullptr;
    if (!problem) {
        if (!IsWaveFile(bytes)) {
            problem = "is not a wave file";
        } else if (chunk = DecodeWave(bytes); chunk == nullptr) {
            problem = "is not a playable wave file (" + OneLine(Mix_GetError()) + ")";
        } else if (chunk->alen == 0) {
            Mix_FreeChunk(chunk);
            chunk = nullptr;
            problem = "holds no sound";
        }
    }
    if (chunk != nullptr) {
        return chunk;
    }

    warnings << "tessary: warning: " << PathText(file) << ' ' << *problem << "; a default tone plays instead"
             << std::endl;
    if (defaultTone_ == nullptr) {
        defaultTone_ = DecodeWave(DefaultToneWave());
        assert(defaultTone_ != nullptr);
    }
    return defaultTone_;
}

SdlCuePlayer::~SdlCuePlayer()
{
    playerExists = false;
    if (open_) {
        Mix_HaltChannel(-1);
        for (Mix_Chunk* chunk : chunks_) {
            if (chunk != defaultTone_) {
                Mix_FreeChunk(chunk);
            }
        }
        Mix_FreeChunk(defaultTone_);
        Mix_CloseAudio();
    }
    // The player is SDL's only user, and SDL_Quit also closes the D-Bus connection SDL opened.
    SDL_Quit();
}

void SdlCuePlayer::PlayCue(SoundCue cue)
{
    if (!open_) {
        return;
    }
    // A failure to play is not the game's business: the cue is simply not heard.
    Mix_PlayChannel(0, chunks_[Number(cue)], 0);
}

}  // namespace tessary
