// The random deal of the item names onto the item buttons.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>

#include "game_types.h"

namespace tessary {

// Microseconds since midnight (UTC), the clock that is mixed into every draw.
std::uint64_t TimeOfDay();

// A draw from a fraction r with 0 <= r < 1: floor(r * 66) + 1, in single precision.
Index PositionFromFraction(float r);

class Deal {
public:
    using Clock = std::function<std::uint64_t()>;

    // Starts from real entropy mixed with the time of day.
    Deal();
    // A deterministic deal, for tests: the given clock and the generator's starting state.
    Deal(Clock clock, std::uint64_t startState);

    // The next random position, 1..ItemCount. Mixes the clock into the running state first, so
    // the draws follow the time of day without restarting the sequence; draws within one clock
    // tick still differ.
    Index DrawPosition();

    // A new board, slot i for item button i, each name of list on exactly one slot. list must be
    // able to fill the board (list_check.h) with names of at most kMaxNameLength characters, as
    // the list reader makes sure.
    ItemNames DealBoard(const ItemNames& list);

    // Far above any deal's need (about 300 draws), so that no input can keep a deal running.
    static constexpr int kMaxDraws = 1'000'000;
    // The longest name, in characters, that the game accepts: a button shows a dozen, and the
    // window would lay out a name of millions for minutes. The list reader refuses a longer one.
    static constexpr std::size_t kMaxNameLength = 255;

private:
    Clock clock_;
    std::uint64_t state_;
};

}  // namespace tessary
