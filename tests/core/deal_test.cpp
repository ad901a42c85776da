#include "core/deal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>

#include "core/list_check.h"
#include "fakes.h"

namespace tessary {
namespace {

ItemNames DistinctNames()
{
    ItemNames list;
    const auto names = testing::SampleNames();
    std::copy(names.begin(), names.end(), list.begin());
    return list;
}

Deal FixedDeal(std::uint64_t start, std::uint64_t clockReading = 43'200'000'000)
{
    return Deal([clockReading] { return clockReading; }, start);
}

TEST(Draw, EverySinglePrecisionFractionGivesAPositionFrom1To66)
{
    // 24-bit fractions are all the single-precision values the generator yields below 1.
    std::array<int, ItemCount + 2> hits{};
    for (std::uint32_t k = 0; k < (1u << 24); ++k) {
        const Index position = PositionFromFraction(static_cast<float>(k) * 0x1p-24f);
        ASSERT_TRUE(IsItemIndex(position)) << "fraction " << k << " gives " << position;
        ++hits[static_cast<std::size_t>(position)];
    }
    EXPECT_EQ(PositionFromFraction(std::nextafter(1.0f, 0.0f)), 66);
    const auto [fewest, most] = std::minmax_element(hits.begin() + 1, hits.end() - 1);
    EXPECT_LE(*most - *fewest, 2) << "positions are not equally likely";
}

TEST(Draw, DrawsWithinOneClockTickDiffer)
{
    Deal deal = FixedDeal(1);
    std::set<Index> seen;
    for (int i = 0; i < 1000; ++i) {
        seen.insert(deal.DrawPosition());
    }
    EXPECT_EQ(seen.size(), 66u);
}

TEST(Draw, ClockSteersTheSequence)
{
    std::uint64_t now = 0;
    Deal steered([&now] { return now; }, 7);
    Deal still = FixedDeal(7, 0);
    int differences = 0;
    for (int i = 0; i < 100; ++i) {
        now = static_cast<std::uint64_t>(i) * 1000;
        differences += steered.DrawPosition() != still.DrawPosition();
    }
    EXPECT_GT(differences, 50);
}

TEST(DealBoard, PutsEachNameOnExactlyOneButton)
{
    const ItemNames list = DistinctNames();
    Deal deal = FixedDeal(42);
    for (int round = 0; round < 20; ++round) {
        ItemNames board = deal.DealBoard(list);
        std::sort(board.begin(), board.end());
        ItemNames sorted = list;
        std::sort(sorted.begin(), sorted.end());
        ASSERT_EQ(board, sorted);
    }
}

TEST(DealBoard, NamesDifferingOnlyInCaseAreBothDealt)
{
    ItemNames list = DistinctNames();
    list[0] = "iron";
    list[1] = "Iron";
    Deal deal = FixedDeal(3);
    const ItemNames board = deal.DealBoard(list);
    EXPECT_EQ(std::count(board.begin(), board.end(), "iron"), 1);
    EXPECT_EQ(std::count(board.begin(), board.end(), "Iron"), 1);
}

TEST(FindUnfitName, FindsTheFirstProblemInListOrder)
{
    ItemNames list = DistinctNames();
    EXPECT_FALSE(FindUnfitName(list));
    list[25] = "Iron";
    list[39] = "Iron";
    list[50] = "";
    auto unfit = FindUnfitName(list);
    ASSERT_TRUE(unfit);
    EXPECT_EQ(unfit->position, 40);
    EXPECT_EQ(unfit->earlier, 26);

    list[11] = "";
    unfit = FindUnfitName(list);
    ASSERT_TRUE(unfit);
    EXPECT_EQ(unfit->position, 12);
    EXPECT_EQ(unfit->earlier, 0);
}

TEST(DealBoard, EachNameIsEquallyLikelyOnEachButton)
{
    // Chi-square over the 66 x 66 table of (name, button); a real bias moves it by thousands.
    constexpr int kDeals = 3000;
    const ItemNames list = DistinctNames();
    Deal deal = FixedDeal(2024);
    std::vector<int> counts(ItemCount * ItemCount);
    for (int d = 0; d < kDeals; ++d) {
        const ItemNames board = deal.DealBoard(list);
        for (std::size_t slot = 0; slot < board.size(); ++slot) {
            const auto position = std::find(list.begin(), list.end(), board[slot]) - list.begin();
            ++counts[static_cast<std::size_t>(position) * ItemCount + slot];
        }
    }
    const double expected = static_cast<double>(kDeals) / ItemCount;
    double chiSquare = 0;
    for (const int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    const double freedom = (ItemCount - 1) * (ItemCount - 1);
    EXPECT_LT(chiSquare, freedom + 6 * std::sqrt(2 * freedom));
    EXPECT_GT(chiSquare, freedom - 6 * std::sqrt(2 * freedom)) << "too even to be random";
}

}  // namespace
}  // namespace tessary
