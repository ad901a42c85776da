#include "sound_cues_sdl.h"

#include <SDL.h>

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

// The device's buffer: 512 frames, 11.6 ms at 44.1 kHz. SDL asks a sound server to hold as much
// again, and the server lets its sink run only a quarter of that ahead, so a smaller buffer
// shortens the delay from PlayCue to sound (about 1.5 buffers) but leaves the server less time to
// be refilled: at 384 frames and below tessary_sound_bench heard drop-outs in a quarter to two
// thirds of the cues. The cues are 44.1 kHz mono, so where the device takes that format, as a
// sound server does, loading them converts nothing.
constexpr int kDeviceRate = 44100;
constexpr int kDeviceChannels = 1;
constexpr int kDeviceFrames = 512;
// Our cues are about 100 KB; anything this large is not a cue and would only slow the start.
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

// Only wave files are cues, and SDL sees nothing else.
bool IsWaveFile(const std::vector<std::uint8_t>& bytes)
{
    return bytes.size() >= 12 && std::equal(bytes.begin(), bytes.begin() + 4, "RIFF") &&
           std::equal(bytes.begin() + 8, bytes.begin() + 12, "WAVE");
}

// The wave's samples in the given format, or nothing with SDL's error set.
std::optional<std::vector<std::uint8_t>> DecodeWave(const std::vector<std::uint8_t>& bytes, const CueFormat& format)
{
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    SDL_AudioSpec spec{};
    Uint8* samples = nullptr;
    Uint32 length = 0;
    if (source == nullptr || SDL_LoadWAV_RW(source, 1, &spec, &samples, &length) == nullptr) {
        return std::nullopt;
    }
    // Whole frames only, and converted at once: a stream of SDL's would drop the resampler's tail.
    std::optional<std::vector<std::uint8_t>> converted;
    SDL_AudioCVT conversion;
    const auto frameBytes = static_cast<Uint32>(SDL_AUDIO_BITSIZE(spec.format) / 8 * spec.channels);
    if (SDL_BuildAudioCVT(&conversion, spec.format, spec.channels, spec.freq, format.sampleFormat,
                          static_cast<Uint8>(format.channels), format.rate) >= 0) {
        conversion.len = static_cast<int>(length - length % frameBytes);
        converted.emplace(static_cast<std::size_t>(conversion.len) * static_cast<std::size_t>(conversion.len_mult));
        std::copy(samples, samples + conversion.len, converted->begin());
        conversion.buf = converted->data();
        if (SDL_ConvertAudio(&conversion) == 0) {
            converted->resize(static_cast<std::size_t>(conversion.len_cvt));
        } else {
            converted.reset();
        }
    }
    SDL_FreeWAV(samples);
    return converted;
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
    // The device may choose its own rate and channels (ALSA on some hardware does): the cues are
    // converted to them once here, rather than by SDL on every buffer. Without a sound server SDL
    // falls back to ALSA, and with no device this fails at once.
    SDL_AudioSpec wanted{};
    wanted.freq = kDeviceRate;
    wanted.format = AUDIO_S16SYS;
    wanted.channels = kDeviceChannels;
    wanted.samples = kDeviceFrames;
    SDL_AudioSpec obtained{};
    device_ = SDL_OpenAudioDevice(nullptr, 0, &wanted, &obtained,
                                  SDL_AUDIO_ALLOW_FREQUENCY_CHANGE | SDL_AUDIO_ALLOW_FORMAT_CHANGE |
                                      SDL_AUDIO_ALLOW_CHANNELS_CHANGE);
    if (device_ == 0) {
        return;
    }
    format_ = {obtained.freq, obtained.channels, obtained.format};

    for (const SoundCue cue : {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn}) {
        LoadCue(cue, folder / CueFileName(cue), warnings);
    }
    // From here on the device plays silence until a cue is queued.
    SDL_PauseAudioDevice(device_, 0);
}

void SdlCuePlayer::LoadCue(SoundCue cue, const std::filesystem::path& file, std::ostream& warnings)
{
    std::vector<std::uint8_t> bytes;
    std::optional<std::string> problem = ReadCueFile(file, bytes);
    if (!problem) {
        if (!IsWaveFile(bytes)) {
            problem = "is not a wave file";
        } else if (auto samples = DecodeWave(bytes, format_); !samples) {
            problem = "is not a playable wave file (" + OneLine(SDL_GetError()) + ")";
        } else if (samples->empty()) {
            problem = "holds no sound";
        } else {
            samples_[Number(cue)] = std::move(*samples);
            return;
        }
    }

    warnings << "tessary: warning: " << PathText(file) << ' ' << *problem << "; a default tone plays instead"
             << std::endl;
    auto tone = DecodeWave(DefaultToneWave(), format_);
    assert(tone && !tone->empty());
    samples_[Number(cue)] = std::move(*tone);
    defaultTone_[Number(cue)] = true;
}

SdlCuePlayer::~SdlCuePlayer()
{
    playerExists = false;
    if (device_ != 0) {
        SDL_CloseAudioDevice(device_);
    }
    // The player is SDL's only user, and SDL_Quit also closes the D-Bus connection SDL opened.
    SDL_Quit();
}

void SdlCuePlayer::PlayCue(SoundCue cue)
{
    if (device_ == 0) {
        return;
    }
    const std::vector<std::uint8_t>& samples = samples_[Number(cue)];
    // Under the device's lock, so that the device never takes the silence between the two.
    SDL_LockAudioDevice(device_);
    SDL_ClearQueuedAudio(device_);
    // A failure to play is not the game's business: the cue is simply not heard.
    SDL_QueueAudio(device_, samples.data(), static_cast<Uint32>(samples.size()));
    SDL_UnlockAudioDevice(device_);
}

std::size_t SdlCuePlayer::QueuedBytes() const
{
    return device_ != 0 ? SDL_GetQueuedAudioSize(device_) : 0;
}

}  // namespace tessary
