// What the game's rules cost, without a window: reading the item file, the deal, and a whole reset
// against a view that records every call, as the window's would be made.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "core/deal.h"
#include "core/game.h"
#include "core/list_file.h"
#include "tests/core/fakes.h"

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::FakeWindow;
using testing::SampleNames;
using testing::TempDir;

void BM_LoadItemList(benchmark::State& state)
{
    TempDir dir;
    const auto file = dir.Write("data.txt", CrlfLines(SampleNames()));
    ItemNames list;
    ListFile source(file);
    for (auto _ : state) {
        LoadItemList(list, source);
        benchmark::DoNotOptimize(list);
    }
}
BENCHMARK(BM_LoadItemList);

// Files far too big for the game: each must fail or load without being read further than needed.
void LoadHuge(benchmark::State& state, const std::string& bytes)
{
    TempDir dir;
    ListFile source(dir.Write("data.txt", bytes));
    for (auto _ : state) {
        ItemNames list;
        try {
            LoadItemList(list, source);
        } catch (const GameError&) {
        }
        benchmark::DoNotOptimize(list);
    }
    state.counters["file_MiB"] = static_cast<double>(bytes.size()) / (1024 * 1024);
}

void BM_LoadItemList_100000Names(benchmark::State& state)
{
    LoadHuge(state, CrlfLines(SampleNames(100'000)));
}
BENCHMARK(BM_LoadItemList_100000Names)->Unit(benchmark::kMicrosecond);

// One name of 64 MiB: refused at its 256th character, so only the first block is read.
void BM_LoadItemList_64MiBLine(benchmark::State& state)
{
    LoadHuge(state, std::string(64 * 1024 * 1024, 'x'));
}
BENCHMARK(BM_LoadItemList_64MiBLine)->Unit(benchmark::kMillisecond);

// One line of 64 MiB holding short names between commas: the 67th field stops the reading.
void BM_LoadItemList_64MiBLineOfNames(benchmark::State& state)
{
    std::string line;
    line.reserve(64 * 1024 * 1024);
    for (int i = 0; line.size() < 64 * 1024 * 1024 - 16; ++i) {
        line += "Name" + std::to_string(i) + ",";
    }
    LoadHuge(state, line);
}
BENCHMARK(BM_LoadItemList_64MiBLineOfNames)->Unit(benchmark::kMicrosecond);

void BM_DealBoard(benchmark::State& state)
{
    ItemNames list;
    const auto names = SampleNames();
    std::copy(names.begin(), names.end(), list.begin());
    Deal deal;
    for (auto _ : state) {
        benchmark::DoNotOptimize(deal.DealBoard(list));
    }
}
BENCHMARK(BM_DealBoard);

// The whole reset as the reset button runs it: horn, record, 66 buttons, the file, the deal, and
// 66 captions, into a view that keeps a log of every call.
void BM_ResetGame(benchmark::State& state)
{
    TempDir dir;
    FakeWindow window;
    Game game(window, window, std::make_unique<ListFile>(dir.Write("data.txt", CrlfLines(SampleNames()))));
    game.StartGame();
    for (auto _ : state) {
        window.calls.clear();
        game.ResetGame();
    }
    state.counters["view_calls"] = static_cast<double>(window.calls.size());
}
BENCHMARK(BM_ResetGame)->Unit(benchmark::kMicrosecond);

// A start on the files above: the failure the player sees, from the file to the message.
void StartHuge(benchmark::State& state, const std::string& bytes)
{
    TempDir dir;
    FakeWindow window;
    window.logging = false;
    Game game(window, window, std::make_unique<ListFile>(dir.Write("data.txt", bytes)));
    for (auto _ : state) {
        try {
            game.StartGame();
            state.SkipWithError("the start did not fail");
        } catch (const GameError&) {
        }
    }
}

void BM_StartGame_100000Names(benchmark::State& state)
{
    StartHuge(state, CrlfLines(SampleNames(100'000)));
}
BENCHMARK(BM_StartGame_100000Names)->Unit(benchmark::kMicrosecond);

void BM_StartGame_64MiBLine(benchmark::State& state)
{
    StartHuge(state, std::string(64 * 1024 * 1024, 'x'));
}
BENCHMARK(BM_StartGame_64MiBLine)->Unit(benchmark::kMillisecond);

// A wrong pick, which the player may repeat any number of times: it reads one caption and cues.
void BM_JudgeClick_Wrong(benchmark::State& state)
{
    TempDir dir;
    FakeWindow window;
    window.logging = false;
    const auto names = SampleNames();
    Game game(window, window, std::make_unique<ListFile>(dir.Write("data.txt", CrlfLines(names))));
    game.StartGame();
    const Index wrong = window.ButtonOf(names[1]);
    for (auto _ : state) {
        game.JudgeClick(wrong);
    }
}
BENCHMARK(BM_JudgeClick_Wrong);

}  // namespace
}  // namespace tessary

BENCHMARK_MAIN();
