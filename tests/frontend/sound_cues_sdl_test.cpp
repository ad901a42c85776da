// The sound cues on SDL's dummy device, which mixes in real time and plays to nowhere, so the tests
// behave the same with or without a sound server.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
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
    explicit AudioDriver(const char* name)
    {
        if (const char* old = std::getenv("SDL_AUDIODRIVER")) {
            old_ = old;
        }
        setenv("SDL_AUDIODRIVER", name, 1);
    }
    ~AudioDriver()
    {
        if (old_) {
            setenv("SDL_AUDIODRIVER", old_->c_str(), 1);
        } else {
            unsetenv("SDL_AUDIODRIVER");
        }
    }
    AudioDriver(const AudioDriver&) = delete;
    AudioDriver& operator=(const AudioDriver&) = delete;

private:
    std::optional<std::string> old_;
};

constexpr SoundCue kCues[] = {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn};

// The wave files the build puts beside the test, with the game's own.
std::filesystem::path BuiltCues() { return ExecutableDirectory(); }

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
    const Wave wave = ReadWave(std::string(bytes.begin(), bytes.end()));
    EXPECT_EQ(wave.channels, 1u);
    EXPECT_EQ(wave.bits, 16u);
    EXPECT_EQ(wave.rate, std::uint32_t(kDefaultToneSampleRate));
    EXPECT_EQ(wave.samples.size(), std::size_t(kDefaultToneSampleRate * kDefaultToneMilliseconds / 1000));

    int crossings = 0;
    for (std::size_t i = 1; i < wave.samples.size(); ++i) {
        crossings += (wave.samples[i - 1] < 0) != (wave.samples[i] < 0) ? 1 : 0;
    }
    const int expected = 2 * kDefaultToneHertz * kDefaultToneMilliseconds / 1000;
    EXPECT_NEAR(crossings, expected, 4);
}

// One cue file spoilt in a given way, the other two sound.
struct Spoilt {
    const char* what;
    void (*spoil)(const std::filesystem::path& file);
};

void PrintTo(const Spoilt& spoilt, std::ostream* out) { *out << spoilt.what; }

class UnusableCueFile : public ::testing::TestWithParam<Spoilt> {};

TEST_P(UnusableCueFile, PlaysTheDefaultToneWithOneWarningNamingTheFile)
{
    TempDir dir;
    for (const SoundCue cue : kCues) {
        std::filesystem::copy_file(BuiltCues() / CueFileName(cue), dir.path() / CueFileName(cue));
    }
    const auto spoilt = dir.path() / "EXPLODE.WAV";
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
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
    EXPECT_EQ(text.rfind("tessary: warning: " + spoilt.string() + " ", 0), 0u) << text;

    player.PlayCue(SoundCue::Explode);
    EXPECT_EQ(Mix_Playing(0), 1);
}

void Write(const std::filesystem::path& file, const std::string& bytes)
{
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
    EXPECT_EQ(Mix_AllocateChannels(-1), 1);

    player.PlayCue(SoundCue::Chime);
    ASSERT_NE(Mix_GetChunk(0), nullptr);
    const Uint32 chimeLength = Mix_GetChunk(0)->alen;
    player.PlayCue(SoundCue::Explode);
    EXPECT_EQ(Mix_Playing(-1), 1);
    EXPECT_NE(Mix_GetChunk(0)->alen, chimeLength);
}

TEST(CuePlayer, WithNoAudioDeviceEveryCueIsSilentAndNoFileIsRead)
{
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
    EXPECT_EQ(Mix_Playing(-1), 1) << "the module's player started no cue";
}

}  // namespace
}  // namespace tessary
