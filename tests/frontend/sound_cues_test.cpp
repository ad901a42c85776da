// The sound cues as read from their files, and the player where no sound server answers; the
// player against real sound servers is tested end to end (tests/e2e).
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <numbers>
#include <optional>
#include <sstream>
#include <thread>

#include "frontend/cue_sound.h"
#include "frontend/sound_cues.h"
#include "frontend/sound_cues_deferred.h"
#include "frontend/sound_cues_pulse.h"
#include "tests/core/fakes.h"
#include "tests/frontend/scoped_environment.h"
#include "tests/frontend/wave_file.h"

namespace tessary {
namespace {

using namespace std::chrono_literals;
using testing::FileBytes;
using testing::ReadAll;
using testing::ReadCue;
using testing::ReadWave;
using testing::kToneHertz;
using testing::kToneSeconds;
using testing::TempDir;
using testing::ToneWave;
using testing::Wave;
using testing::WaveFormat;

// Points the sound server's client library at a server that is not there, with a home folder of
// its own for whatever it keeps there, for as long as it lives.
class NoSoundServer {
public:
    NoSoundServer()
    {
        environment_.Set("PULSE_SERVER", "unix:" + (dir_.path() / "no-server").string());
        environment_.Set("HOME", dir_.path().string());
    }

private:
    TempDir dir_;
    testing::ScopedEnvironment environment_;
};

constexpr SoundCue kCues[] = {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn};

// The wave files the build puts beside the test, with the game's own.
std::filesystem::path BuiltCues() { return ExecutableDirectory(); }

// Waits for the player to give up on a server that is not there.
void AwaitLost(const PulseCuePlayer& player)
{
    for (int i = 0; i < 500 && player.State() != PulseCuePlayer::Connection::Lost; ++i) {
        std::this_thread::sleep_for(10ms);
    }
    ASSERT_EQ(player.State(), PulseCuePlayer::Connection::Lost);
}

std::vector<std::string> Lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) {
        lines.push_back(line);
    }
    return lines;
}

TEST(SoundCueFiles, AreOurShortSixteenBitMonoWavesAndReadAsTheyAre)
{
    for (const SoundCue cue : kCues) {
        SCOPED_TRACE(CueFileName(cue));
        const Wave wave = ReadWave(FileBytes(BuiltCues() / CueFileName(cue)));
        EXPECT_EQ(wave.channels, 1u);
        EXPECT_EQ(wave.bits, 16u);
        EXPECT_TRUE(wave.rate == 22050 || wave.rate == 44100) << wave.rate;
        EXPECT_GT(wave.Seconds(), 0.3);
        EXPECT_LT(wave.Seconds(), 1.5);

        const Wave read = ReadCue(BuiltCues() / CueFileName(cue));
        EXPECT_EQ(read.rate, wave.rate);
        EXPECT_EQ(read.channels, 1u);
        EXPECT_EQ(read.samples, wave.samples);
    }
}

TEST(DefaultTone, IsAShortPlainTone)
{
    const Wave tone = ReadAll(CueSound::DefaultTone());
    EXPECT_EQ(tone.channels, 1u);
    EXPECT_EQ(tone.rate, std::uint32_t(kDefaultToneSampleRate));
    EXPECT_EQ(tone.samples.size(), std::size_t(kDefaultToneSampleRate * kDefaultToneMilliseconds / 1000));

    int crossings = 0;
    for (std::size_t i = 1; i < tone.samples.size(); ++i) {
        crossings += (tone.samples[i - 1] < 0) != (tone.samples[i] < 0) ? 1 : 0;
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

void CopyBuiltCues(const std::filesystem::path& folder)
{
    for (const SoundCue cue : kCues) {
        std::filesystem::copy_file(BuiltCues() / CueFileName(cue), folder / CueFileName(cue));
    }
}

TEST_P(UnusableCueFile, PlaysTheDefaultToneWithOneWarningNamingTheFile)
{
    TempDir dir;
    CopyBuiltCues(dir.path());
    const auto spoilt = dir.path() / "EXPLODE.WAV";
    std::filesystem::remove(spoilt);
    GetParam().spoil(spoilt);

    const NoSoundServer none;
    std::ostringstream warnings;
    const PulseCuePlayer player(dir.path(), &warnings);
    AwaitLost(player);
    EXPECT_TRUE(player.PlaysDefaultTone(SoundCue::Explode));
    EXPECT_FALSE(player.PlaysDefaultTone(SoundCue::Chime));
    EXPECT_FALSE(player.PlaysDefaultTone(SoundCue::Horn));
    // The same sound as where no cue file is there at all, so the same entry in the server.
    const TempDir empty;
    std::ostringstream more;
    const PulseCuePlayer noFiles(empty.path(), &more);
    EXPECT_EQ(player.SampleName(SoundCue::Explode), noFiles.SampleName(SoundCue::Explode));
    // One line for the file, and one for the sound server that is not there.
    const auto lines = Lines(warnings.str());
    ASSERT_EQ(lines.size(), 2u) << warnings.str();
    EXPECT_EQ(lines[0].rfind("tessary: warning: " + spoilt.string() + " ", 0), 0u) << lines[0];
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
        Spoilt{"AnotherKindOfSoundFile",
               [](const std::filesystem::path& file) {
                   // A sound file the reader knows, but no wave file.
                   std::string au = ".snd";
                   au += std::string("\0\0\0\x18\0\0\0\x08\0\0\0\x03\0\0\xac\x44\0\0\0\x01", 20);
                   Write(file, au + std::string(8, '\x10'));
               }},
        Spoilt{"AFolder", [](const std::filesystem::path& file) { std::filesystem::create_directory(file); }},
        Spoilt{"AFifo", [](const std::filesystem::path& file) { ASSERT_EQ(mkfifo(file.c_str(), 0600), 0); }}),
    [](const ::testing::TestParamInfo<Spoilt>& param) { return std::string(param.param.what); });

class CueInAnotherFormat : public ::testing::TestWithParam<WaveFormat> {};

// The server plays any rate and channels, so only the sample width is changed, to 16 bits.
TEST_P(CueInAnotherFormat, IsReadAtItsOwnRateAndChannelsAsSixteenBitSamples)
{
    TempDir dir;
    Write(dir.path() / "HORN1.WAV", ToneWave(GetParam()));
    const Wave cue = ReadCue(dir.path() / "HORN1.WAV");
    ASSERT_EQ(cue.rate, GetParam().rate);
    ASSERT_EQ(cue.channels, GetParam().channels);
    const std::size_t frames = cue.samples.size() / std::size_t(cue.channels);
    EXPECT_NEAR(double(frames) / cue.rate, kToneSeconds, 0.002) << "the tone's length";

    int crossings = 0;
    int peak = 0;
    for (std::size_t i = 1; i < frames; ++i) {
        const auto at = [&](std::size_t frame) { return cue.samples[frame * std::size_t(cue.channels)]; };
        crossings += (at(i - 1) < 0) != (at(i) < 0) ? 1 : 0;
        peak = std::max(peak, std::abs(int(at(i))));
    }
    EXPECT_NEAR(crossings, 2 * kToneHertz * kToneSeconds, 4) << "the tone's pitch";
    EXPECT_NEAR(peak, 16384, 1600) << "the tone's loudness";
}

INSTANTIATE_TEST_SUITE_P(Formats, CueInAnotherFormat,
                         ::testing::Values(WaveFormat{"SixteenBitMono", 1, 44100, 16},
                                           WaveFormat{"StereoAt48kHz", 2, 48000, 16},
                                           WaveFormat{"EightBitAt22kHz", 1, 22050, 8},
                                           WaveFormat{"EightBitStereoAt11kHz", 2, 11025, 8}),
                         [](const ::testing::TestParamInfo<WaveFormat>& param) { return std::string(param.param.what); });

// A name in the server's sample cache stands for one sound: every game that plays it uses the same
// name, so the cache never holds two copies, and a changed file never takes another's name.
TEST(SampleNames, AreTheSameForTheSameSoundAndDifferForAnother)
{
    const NoSoundServer none;
    TempDir dir;
    CopyBuiltCues(dir.path());
    std::ostringstream warnings;
    const PulseCuePlayer built(BuiltCues(), &warnings);
    const PulseCuePlayer copied(dir.path(), &warnings);
    std::filesystem::remove(dir.path() / "HORN1.WAV");
    Write(dir.path() / "HORN1.WAV", ToneWave({"", 1, 44100, 16}));
    const PulseCuePlayer changed(dir.path(), &warnings);

    for (const SoundCue cue : kCues) {
        EXPECT_EQ(built.SampleName(cue), copied.SampleName(cue));
        EXPECT_EQ(built.SampleName(cue).rfind("tessary.", 0), 0u) << built.SampleName(cue);
    }
    EXPECT_NE(built.SampleName(SoundCue::Chime), built.SampleName(SoundCue::Explode));
    EXPECT_NE(built.SampleName(SoundCue::Explode), built.SampleName(SoundCue::Horn));
    EXPECT_EQ(built.SampleName(SoundCue::Chime), changed.SampleName(SoundCue::Chime));
    EXPECT_NE(built.SampleName(SoundCue::Horn), changed.SampleName(SoundCue::Horn));
}

TEST(CuePlayer, WithNoSoundServerEveryCueIsSilentAndOneWarningSaysSo)
{
    const NoSoundServer none;
    std::ostringstream warnings;
    PulseCuePlayer player(BuiltCues(), &warnings);
    AwaitLost(player);
    // Each cue looks for the server again, in vain, and says nothing more.
    for (const SoundCue cue : kCues) {
        player.PlayCue(cue);
        AwaitLost(player);
    }
    const auto lines = Lines(warnings.str());
    ASSERT_EQ(lines.size(), 1u) << warnings.str();
    EXPECT_EQ(lines[0].rfind("tessary: warning: no sound server ", 0), 0u) << lines[0];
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

TEST(DeferredCuePlayer, LoadsTheSoundModuleBesideTheExecutable)
{
    const NoSoundServer none;
    ::testing::internal::CaptureStderr();
    {
        DeferredCuePlayer player;
        player.Load();
        player.PlayCue(SoundCue::Chime);
    }
    // The module's player found no server and may have said so; the module itself loaded.
    for (const std::string& line : Lines(::testing::internal::GetCapturedStderr())) {
        EXPECT_EQ(line.rfind("tessary: warning: no sound server ", 0), 0u) << line;
    }
}

}  // namespace
}  // namespace tessary
