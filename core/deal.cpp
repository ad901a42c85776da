#include "deal.h"

#include <bitset>
#include <chrono>
#include <cmath>
#include <random>
#include <string>
#include <unordered_map>

#include "item_list.h"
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

[[noreturn]] void ThrowUnfit(const std::filesystem::path& itemFile, const std::string& problem)
{
    throw GameError("the item file " + PathText(itemFile) + " does not hold " + std::to_string(ItemCount) +
                    " different names: " + problem);
}

// A name too long to show, else the first problem in list order that leaves some button without a
// name. Lengths come first, so a name quoted in a message is never longer than kMaxNameLength.
void CheckDealable(const ItemNames& list, const std::filesystem::path& itemFile)
{
    for (Index position = 1; position <= ItemCount; ++position) {
        const ItemName& name = list[Slot(position)];
        if (name.size() > Deal::kMaxNameLength && CharacterCount(name) > Deal::kMaxNameLength) {
            throw GameError("the item file " + PathText(itemFile) + " holds a name longer than " +
                            std::to_string(Deal::kMaxNameLength) + " characters: name " + std::to_string(position));
        }
    }
    if (const auto unfit = FindUnfitName(list)) {
        if (unfit->earlier == 0) {
            ThrowUnfit(itemFile, "name " + std::to_string(unfit->position) + " is empty");
        }
        ThrowUnfit(itemFile, "\"" + list[Slot(unfit->position)] + "\" appears twice (names " +
                                 std::to_string(unfit->earlier) + " and " + std::to_string(unfit->position) + ")");
    }
}

}  // namespace

std::optional<UnfitName> FindUnfitName(const ItemNames& list)
{
    std::unordered_map<std::string_view, Index> firstSeen;
    for (Index position = 1; position <= ItemCount; ++position) {
        const ItemName& name = list[Slot(position)];
        if (name.empty()) {
            return UnfitName{position, 0};
        }
        const auto [earlier, inserted] = firstSeen.emplace(name, position);
        if (!inserted) {
            return UnfitName{position, earlier->second};
        }
    }
    return std::nullopt;
}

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

ItemNames Deal::DealBoard(const ItemNames& list, const std::filesystem::path& itemFile)
{
    CheckDealable(list, itemFile);
    ItemNames board;
    // The names are known to differ, so "already on the board" is tracked by list position.
    std::bitset<ItemCount> dealt;
    int draws = 0;
    for (Index slot = 1; slot <= ItemCount; ++slot) {
        for (;;) {
            if (++draws > kMaxDraws) {
                throw GameError("the deal of the item file " + PathText(itemFile) + " did not finish");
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
