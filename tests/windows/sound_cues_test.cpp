// The sound cues on Windows, seen from the sound service's side: the program's import of
// sndPlaySoundA is swapped for a recorder, so every call shows with its exact arguments.
#include "frontend/sound_cues_win32.h"

#include <windows.h>
#include <mmsystem.h>

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

// The slot in this program's import table through which every call of sndPlaySoundA goes.
extern "C" BOOL(WINAPI* __imp_sndPlaySoundA)(LPCSTR, UINT);

namespace tessary {
namespace {

std::vector<std::pair<std::string, UINT>> calls;

BOOL WINAPI RecordSndPlaySoundA(LPCSTR name, UINT flags)
{
    calls.emplace_back(name != nullptr ? name : "<null>", flags);
    return TRUE;
}

class SoundServiceRecorder {
public:
    SoundServiceRecorder() : original_(__imp_sndPlaySoundA) { Patch(RecordSndPlaySoundA); }
    ~SoundServiceRecorder() { Patch(original_); }
    SoundServiceRecorder(const SoundServiceRecorder&) = delete;
    SoundServiceRecorder& operator=(const SoundServiceRecorder&) = delete;

private:
    static void Patch(BOOL(WINAPI* function)(LPCSTR, UINT))
    {
        DWORD protection = 0;
        VirtualProtect(&__imp_sndPlaySoundA, sizeof function, PAGE_READWRITE, &protection);
        __imp_sndPlaySoundA = function;
        VirtualProtect(&__imp_sndPlaySoundA, sizeof function, protection, &protection);
    }

    BOOL(WINAPI* original_)(LPCSTR, UINT);
};

TEST(WinmmCuePlayer, StartsEachCuesWaveByItsBareNameAsynchronouslyAndNothingElse)
{
    calls.clear();
    {
        SoundServiceRecorder recorder;
        WinmmCuePlayer player;
        player.PlayCue(SoundCue::Chime);
        player.PlayCue(SoundCue::Explode);
        player.PlayCue(SoundCue::Horn);
    }
    // Flags 1 is SND_ASYNC alone: no SND_NODEFAULT, so a missing file still sounds the default.
    const std::vector<std::pair<std::string, UINT>> expected{
        {"CHIMES.WAV", 1u}, {"EXPLODE.WAV", 1u}, {"HORN1.WAV", 1u}};
    EXPECT_EQ(calls, expected);
}

}  // namespace
}  // namespace tessary
