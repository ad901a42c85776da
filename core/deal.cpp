#include "deal.h"

#include <bitset>
#include <cassert>
#include <chrono>
#include <cmath>
#include <random>
#include <string>

#include "list_check.h"
#include "text_encoding.h"

namespace tessary {

namespace {

// SplitMix64's finaliser: spreads every input bit over the whole word.
std::uint64_t Mix(std::uint64_t x)
{
    x ^= x >> 30;
    x *= 0xBF58476D1CE4E5B9ULL;
    x ^= x >> 27;
    x *= 0x94D049BB133111EBULL;
    x ^= x >> 31;
    return x;
}

// What the deal takes for granted of its list.
[[maybe_unused]] bool Dealable(const ItemNames& list)
{
    for (const ItemName& name : list) {
        if (CharacterCount(name) > Deal::kMaxNameLength) {
            return false;
        }
    }
    return !FindUnfitName(list);
}

}  // namespace

std::uint64_t TimeOfDay()
{
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch());
    return static_cast<std::uint64_t>(sinceEpoch.count() % duration_cast<microseconds>(days(1)).count());
}

Index PositionFromFraction(float r)
{
    return static_cast<Index>(static_cast<int>(std::floor(r * 66.0f)) + 1);
}

Deal::Deal() : clock_(TimeOfDay)
{
    std::random_device entropy;
    const std::uint64_t high = entropy();
    state_ = Mix((high << 32) ^ entropy() ^ clock_());
}

Deal::Deal(Clock clock, std::uint64_t startState) : clock_(std::move(clock)), state_(startState) {}

Index Deal::DrawPosition()
{
    // A linear congruential step whose odd increment is the mixed clock reading: the state keeps
    // running, and the time of day steers it without ever setting it back.
    state_ = state_ * 6364136223846793005ULL + (Mix(clock_()) | 1);
    // 24 random bits make a single-precision fraction exactly, so r stays below 1.
    const float r = static_cast<float>(Mix(state_) >> 40) * 0x1p-24f;
    return PositionFromFraction(r);
}

ItemNames Deal::DealBoard(const ItemNames& list)
{
    assert(Dealable(list));
    ItemNames board;
    // The names are known to differ, so "already on the board" is tracked by list position.
    std::bitset<ItemCount> dealt;
    int draws = 0;
    for (Index slot = 1; slot <= ItemCount; ++slot) {
        for (;;) {
            if (++draws > kMaxDraws) {
                throw GameError("the deal did not finish: the board could not be filled");
            }
            const Index position = DrawPosition();
            if (!dealt[Slot(position)]) {
                dealt[Slot(position)] = true;
                board[Slot(slot)] = list[Slot(position)];
                break;
            }
        }
    }
    return board;
}

}  // namespace tessary
