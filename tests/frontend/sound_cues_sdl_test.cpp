// The sound cues on SDL's dummy device, which mixes in real time and plays to nowhere, so the tests
// behave the same with or without a sound server.
#include <gtest/gtest.h>

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>

#include "frontend/sound_cues.h"
#include "frontend/sound_cues_deferred.h"
#include "frontend/sound_cues_sdl.h"
#include "tests/core/fakes.h"
#include "tests/frontend/wave_file.h"

namespace tessary {
namespace {

using testing::FileBytes;
using testing::ReadWave;
using testing::TempDir;
using testing::Wave;

// Chooses SDL's audio driver for as long as it lives.
class AudioDriver {
public:
    // Saves any earlier SDL_AUDIODRIVER before setting it, so the destructor can put it back. SDL
    // reads the variable when audio opens, so each test declares this object before its player;
    // the player then dies first, and the driver is restored only after it.
    explicit AudioDriver(const char* name)
    {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            old_ = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    // If the variable was unset at construction it is removed again rather than left set to an
    // empty value, so a later test sees the environment as it started.
    ~AudioDriver()
    {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    // A copy would restore the variable a second time, after the first restore, so copying is
    // forbidden.
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    // Empty when SDL_AUDIODRIVER was unset at construction.
    std::optional<std::string> old_;
};

// Every cue the tests go through, each with its own wave file among the built ones.
constexpr SoundCue kCues[] = {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn};

// The wave files the build puts beside the test, with the game's own.
std::filesystem::path BuiltCues() { return ExecutableDirectory(); }

// Checks the built files directly, with no player involved, so a bad file is told apart from a bad
// loader.
TEST(SoundCueFiles, AreOurShortSixteenBitMonoWaves)
{
    for (const SoundCue cue : kCues) {
        SCOPED_TRACE(CueFileName(cue));
        const Wave wave = ReadWave(FileBytes(BuiltCues() / CueFileName(cue)));
        EXPECT_EQ(wave.channels, 1u);
        EXPECT_EQ(wave.bits, 16u);
        EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
        EXPECT_GT(wave.Seconds(), 0.3);
        EXPECT_LT(wave.Seconds(), 1.5);
    }
}

// With the dummy driver a device opens even with no sound server, so each built file must load
// with no warning and without falling back to the default tone.
TEST(SoundCueFiles, LoadWithoutWarningOrDefaultTone)
{
    const AudioDriver silent("dummy");
    std::ostringstream warnings;
    SdlCuePlayer player(BuiltCues(), warnings);
    ASSERT_TRUE(player.HasDevice());
    EXPECT_EQ(warnings.str(), "");
    for (const SoundCue cue : kCues) {
        EXPECT_FALSE(player.PlaysDefaultTone(cue)) << CueFileName(cue);
    }
}

TEST(DefaultTone, IsAShortPlainToneInAValidWave)
{
    const std::vector<std::uint8_t> bytes = DefaultToneWave();
    // ReadWave takes a string, so the bytes are copied into one.
    const Wave wave = ReadWave(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(wave.channels, 1u);
    EXPECT_EQ(wave.bits, 16u);
    EXPECT_EQ(wave.rate, std::uint32_t(kDefaultToneSampleRate));
    EXPECT_EQ(wave.samples.size(), std::size_t(kDefaultToneSampleRate * kDefaultToneMilliseconds / 1000));

    // A sine changes sign twice per period, so a tone of f Hz lasting t ms gives about 2·f·t/1000
    // crossings; the tolerance of 4 covers the partial periods at each end.
    int crossings = 0;
    for (std::size_t i = 1; i < wave.samples.size(); ++i) {
        crossings += (wave.samples[i - 1] < 0) != (wave.samples[i] < 0) ? 1 : 0;
    }
    const int expected = 2 * kDefaultToneHertz * kDefaultToneMilliseconds / 1000;
    EXPECT_NEAR(crossings, expected, 4);
}

// One cue file spoilt in a given way, the other two sound.
struct Spoilt {
    // Printed by PrintTo and used as the test's name.
    const char* what;
    // Called on the path after the file there was removed, so it always starts from nothing.
    void (*spoil)(const std::filesystem::path& file);
};

void PrintTo(const Spoilt& spoilt, std::ostream* out) { *out << spoilt.what; }

class UnusableCueFile : public ::testing::TestWithParam<Spoilt> {};

// Only the explosion's file is spoilt; the other two are copied unchanged and must still load.
TEST_P(UnusableCueFile, PlaysTheDefaultToneWithOneWarningNamingTheFile)
{
    TempDir dir;
    for (const SoundCue cue : kCues) {
        std::filesystem::copy_file(BuiltCues() / CueFileName(cue), dir.path() / CueFileName(cue));
    }
    const auto spoilt = dir.path() / "EXPLODE.WAV";
    // With the file gone first, the "Missing" case needs to do nothing, and every other spoil
    // writes to a fresh path.
    std::filesystem::remove(spoilt);
    GetParam().spoil(spoilt);

    const AudioDriver silent("dummy");
    std::ostringstream warnings;
    SdlCuePlayer player(dir.path(), warnings);
    ASSERT_TRUE(player.HasDevice());
    EXPECT_TRUE(player.PlaysDefaultTone(SoundCue::Explode));
    EXPECT_FALSE(player.PlaysDefaultTone(SoundCue::Chime));
    EXPECT_FALSE(player.PlaysDefaultTone(SoundCue::Horn));
    const std::string text = warnings.str();
    // Exactly one line: one warning for the spoilt file and none for the two sound ones.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    // rfind at position 0 returns 0 only when the text starts with the prefix, so this checks the
    // warning begins with the file's path.
    EXPECT_EQ(text.rfind("tessary: warning: " + spoilt.string() + " ", 0), 0u) << text;

    // The fallback is stored in the device's format: each sample takes 2 bytes, so the byte count
    // is the tone's sample count times 2.
    EXPECT_EQ(player.Samples(SoundCue::Explode).size(),
              std::size_t(kDefaultToneSampleRate * kDefaultToneMilliseconds / 1000 * 2));
    player.PlayCue(SoundCue::Explode);
    // Shows that the fallback is really queued, not just reported.
    EXPECT_GT(player.QueuedBytes(), 0u);
}

void Write(const std::filesystem::path& file, const std::string& bytes)
{
    // Binary mode keeps the bytes unchanged; the temporary stream is flushed and closed at the end
    // of the statement.
    std::ofstream(file, std::ios::binary) << bytes;
}

INSTANTIATE_TEST_SUITE_P(
    Spoilt, UnusableCueFile,
    ::testing::Values(
        Spoilt{"Missing", [](const std::filesystem::path&) {}},
        Spoilt{"Empty", [](const std::filesystem::path& file) { Write(file, ""); }},
        Spoilt{"NotAWave", [](const std::filesystem::path& file) { Write(file, std::string(4096, '\x5a')); }},
        Spoilt{"HeaderCutShort", [](const std::filesystem::path& file) { Write(file, "RIFF\x24\x10\0\0WAVEfmt "); }},
        Spoilt{"NoSamples",
               [](const std::filesystem::path& file) {
                   const std::string wave = FileBytes(BuiltCues() / "CHIMES.WAV");
                   // In the plain 44-byte wave header, bytes 40 to 43 hold the length of the data
                   // chunk; zeroing them keeps a valid header that declares no samples.
                   Write(file, wave.substr(0, 44).replace(40, 4, std::string(4, '\0')));
               }},
        Spoilt{"AFolder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }}),
    [](const ::testing::TestParamInfo<Spoilt>& param) { return std::string(param.param.what); });

TEST(CuePlayer, NewCueReplacesTheOneStillSounding)
{
    const AudioDriver silent("dummy");
    std::ostringstream warnings;
    SdlCuePlayer player(BuiltCues(), warnings);
    ASSERT_TRUE(player.HasDevice());
    const std::size_t chime = player.Samples(SoundCue::Chime).size();
    const std::size_t explosion = player.Samples(SoundCue::Explode).size();
    ASSERT_GT(chime, 0u);
    ASSERT_GT(explosion, 0u);

    // The device plays on meanwhile, in real time: it takes a few buffers, far less than a quarter
    // of the explosion.
    player.PlayCue(SoundCue::Chime);
    // The chime is still queued when the explosion starts; were it kept, the queue would exceed
    // the explosion's own size.
    player.PlayCue(SoundCue::Explode);
    EXPECT_LE(player.QueuedBytes(), explosion) << "the chime was not cut";
    // The dummy device consumes in real time, so some bytes are gone already; losing more than a
    // quarter would mean the explosion itself was cut.
    EXPECT_GT(player.QueuedBytes(), explosion - explosion / 4) << "the explosion was cut short";
    // Playing a cue again replaces the queued copy rather than appending a second one.
    player.PlayCue(SoundCue::Explode);
    EXPECT_LE(player.QueuedBytes(), explosion) << "the same cue twice is queued twice";
}

// A tone of 440 Hz at half loudness, as a wave file of the given format.
struct WaveFormat {
    const char* what;
    std::uint16_t channels;
    std::uint32_t rate;
    std::uint16_t bits;  // 8 (unsigned) or 16 (signed)
};

void PrintTo(const WaveFormat& format, std::ostream* out) { *out << format.what; }

// 440 Hz for 0.25 s is 110 periods, so 220 zero crossings are expected below.
constexpr double kToneHertz = 440;
constexpr double kToneSeconds = 0.25;

// Builds a plain 44-byte PCM wave header followed by interleaved samples, with each channel
// carrying the same tone.
std::string ToneWave(const WaveFormat& format)
{
    // For example 48000 × 0.25 gives 12000 frames.
    const auto frames = static_cast<std::uint32_t>(format.rate * kToneSeconds);
    // For example, 2 channels of 16 bits give 4 bytes per frame.
    const std::uint32_t frameBytes = format.channels * format.bits / 8u;
    std::string bytes;
    // Writes the value low byte first, as wave files are little-endian.
    const auto put = [&](std::uint32_t value, int size) {
        for (int i = 0; i < size; ++i) {
            bytes += static_cast<char>(value >> (8 * i));
        }
    };
    bytes += "RIFF";
    // The RIFF size counts everything after its own 8 bytes: 36 more header bytes plus the
    // samples.
    put(36 + frames * frameBytes, 4);
    bytes += "WAVEfmt ";
    // The fmt chunk is 16 bytes long, and format tag 1 marks integer PCM.
    put(16, 4);
    put(1, 2);
    put(format.channels, 2);
    put(format.rate, 4);
    // The byte rate and then the block align, both derived from the frame size.
    put(format.rate * frameBytes, 4);
    put(frameBytes, 2);
    put(format.bits, 2);
    bytes += "data";
    put(frames * frameBytes, 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        // A value in [-0.5, 0.5], giving half loudness.
        const double value = 0.5 * std::sin(2 * std::numbers::pi * kToneHertz * i / format.rate);
        for (int channel = 0; channel < format.channels; ++channel) {
            if (format.bits == 8) {
                // 8-bit samples are unsigned, centred on 128; a peak of 0.5 gives lround(191.5) =
                // 192.
                put(static_cast<std::uint32_t>(std::lround(128 + 127 * value)), 1);
            } else {
                // 32767 × 0.5 rounds to 16384; the cast through int16_t gives the two's-complement
                // bit pattern, so -16384 is written as the bytes 0x00 0xC0.
                put(static_cast<std::uint16_t>(static_cast<std::int16_t>(std::lround(32767 * value))), 2);
            }
        }
    }
    return bytes;
}

class CueInAnotherFormat : public ::testing::TestWithParam<WaveFormat> {};

TEST_P(CueInAnotherFormat, IsConvertedOnceToTheDevicesFormat)
{
    TempDir dir;
    for (const SoundCue cue : kCues) {
        std::filesystem::copy_file(BuiltCues() / CueFileName(cue), dir.path() / CueFileName(cue));
    }
    std::filesystem::remove(dir.path() / "HORN1.WAV");
    // Only the horn's file changes; the other two stay as built.
    Write(dir.path() / "HORN1.WAV", ToneWave(GetParam()));

    const AudioDriver silent("dummy");
    std::ostringstream warnings;
    SdlCuePlayer player(dir.path(), warnings);
    ASSERT_TRUE(player.HasDevice());
    EXPECT_EQ(warnings.str(), "");
    EXPECT_FALSE(player.PlaysDefaultTone(SoundCue::Horn));

    // The dummy device plays what it is asked for: 16-bit mono at 44.1 kHz.
    const CueFormat& device = player.Format();
    ASSERT_EQ(device.rate, 44100);
    ASSERT_EQ(device.channels, 1);
    ASSERT_EQ(device.sampleFormat, AUDIO_S16SYS);
    const std::vector<std::uint8_t>& bytes = player.Samples(SoundCue::Horn);
    std::vector<std::int16_t> samples(bytes.size() / 2);
    // AUDIO_S16SYS is native byte order, so copying the bytes into int16_t values reads them
    // correctly; memcpy also avoids alignment assumptions.
    std::memcpy(samples.data(), bytes.data(), samples.size() * 2);
    // 0.002 s is about 88 samples at 44.1 kHz, which leaves room for rounding when the rate is
    // converted.
    EXPECT_NEAR(double(samples.size()) / device.rate, kToneSeconds, 0.002) << "the tone's length";

    int crossings = 0;
    int peak = 0;
    for (std::size_t i = 1; i < samples.size(); ++i) {
        crossings += (samples[i - 1] < 0) != (samples[i] < 0) ? 1 : 0;
        peak = std::max(peak, std::abs(int(samples[i])));
    }
    EXPECT_NEAR(crossings, 2 * kToneHertz * kToneSeconds, 4) << "the tone's pitch";
    // Half loudness in 16 bits is about 16384; the margin is about a tenth of that.
    EXPECT_NEAR(peak, 16384, 1600) << "the tone's loudness";
}

INSTANTIATE_TEST_SUITE_P(Formats, CueInAnotherFormat,
                         ::testing::Values(WaveFormat{"TheDevicesOwn", 1, 44100, 16},
                                           WaveFormat{"StereoAt48kHz", 2, 48000, 16},
                                           WaveFormat{"EightBitAt22kHz", 1, 22050, 8},
                                           WaveFormat{"EightBitStereoAt11kHz", 2, 11025, 8}),
                         [](const ::testing::TestParamInfo<WaveFormat>& param) { return std::string(param.param.what); });

TEST(CuePlayer, WithNoAudioDeviceEveryCueIsSilentAndNoFileIsRead)
{
    // No driver of this name exists, so no device opens. The folder is empty, so reading any file
    // would have raised a warning or a fallback.
    const AudioDriver none("no-such-driver");
    TempDir empty;
    std::ostringstream warnings;
    SdlCuePlayer player(empty.path(), warnings);
    EXPECT_FALSE(player.HasDevice());
    for (const SoundCue cue : kCues) {
        player.PlayCue(cue);
        EXPECT_FALSE(player.PlaysDefaultTone(cue));
    }
    EXPECT_EQ(warnings.str(), "");
}

TEST(DeferredCuePlayer, MissingModuleLeavesEveryCueSilentWithOneWarningNamingIt)
{
    TempDir empty;
    const auto module = empty.path() / "tessary-sound.so";
    // Capture starts after construction, so the one expected warning must come from the PlayCue
    // calls; three calls still give one line.
    DeferredCuePlayer player(module);
    ::testing::internal::CaptureStderr();
    for (const SoundCue cue : kCues) {
        player.PlayCue(cue);
    }
    const std::string warnings = ::testing::internal::GetCapturedStderr();
    EXPECT_EQ(warnings.rfind("tessary: warning: " + module.string() + " could not be loaded", 0), 0u) << warnings;
    EXPECT_EQ(std::count(warnings.begin(), warnings.end(), '\n'), 1) << warnings;
}

TEST(DeferredCuePlayer, LoadsTheSoundModuleBesideTheExecutableAndPlays)
{
    const AudioDriver silent("dummy");
    DeferredCuePlayer player;
    ::testing::internal::CaptureStderr();
    player.Load();
    player.PlayCue(SoundCue::Chime);
    EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
    // SDL numbers the devices it opens with small numbers, and the module's player opened the only one.
    Uint32 queued = 0;
    // The module's device id cannot be reached from here, so ids 1 to 8 are summed;
    // SDL_GetQueuedAudioSize returns 0 for an id that is not open.
    for (SDL_AudioDeviceID device = 1; device <= 8; ++device) {
        queued += SDL_GetQueuedAudioSize(device);
    }
    EXPECT_GT(queued, 0u) << "the module's player started no cue";
}

}  // namespace
}  // namespace tessary
