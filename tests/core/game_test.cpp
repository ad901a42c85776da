#include "core/game.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <new>
#include <random>

#include "core/failure.h"
#include "core/list_file.h"
#include "core/paths.h"
#include "fakes.h"

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::FakeWindow;
using testing::SampleNames;
using testing::TempDir;
using Calls = std::vector<std::string>;

class GameTest : public ::testing::Test {
protected:
    GameTest() : itemFile(dir.Write("data.txt", CrlfLines(names))) {}

    Game MakeGame(std::uint64_t start = 99)
    {
        return Game(window, window, std::make_unique<ListFile>(itemFile), Deal([] { return std::uint64_t{1234}; }, start));
    }

    Calls TakeCalls() { return std::exchange(window.calls, {}); }

    static Calls CaptionCalls(const FakeWindow& window)
    {
        Calls calls;
        for (Index i = 1; i <= ItemCount; ++i) {
            calls.push_back("SetItemCaption " + std::to_string(i) + " '" + window.captions[Slot(i)] + "'");
        }
        return calls;
    }

    void PickNext(Game& game, int count)
    {
        for (int k = 0; k < count; ++k) {
            game.JudgeClick(window.ButtonOf(names[static_cast<std::size_t>(game.GetNextPosition() - 1)]));
        }
    }

    TempDir dir;
    std::vector<std::string> names = SampleNames();
    std::filesystem::path itemFile;
    FakeWindow window;
};

TEST_F(GameTest, StartSetsEveryCaptionAndNothingElse)
{
    Game game = MakeGame();
    game.StartGame();
    EXPECT_EQ(TakeCalls(), CaptionCalls(window));
    EXPECT_EQ(game.GetNextPosition(), 1);
    for (const auto& name : names) {
        EXPECT_NE(window.ButtonOf(name), 0) << name << " is on no button";
    }
}

TEST_F(GameTest, CorrectPickChimesEmptiesDisablesAndAppendsInThatOrder)
{
    Game game = MakeGame();
    game.StartGame();
    window.record = "kept ";
    const Index button = window.ButtonOf("Name1");
    TakeCalls();
    game.JudgeClick(button);
    const std::string b = std::to_string(button);
    EXPECT_EQ(TakeCalls(), (Calls{"GetItemCaption " + b, "PlayCue Chime", "SetItemCaption " + b + " ''",
                                  "SetItemEnabled " + b + " false", "GetRecordText",
                                  "SetRecordText 'kept Name1, '"}));
    EXPECT_EQ(game.GetNextPosition(), 2);
}

TEST_F(GameTest, WrongPickOnlyExplodes)
{
    Game game = MakeGame();
    game.StartGame();
    PickNext(game, 1);
    const FakeWindow before = window;
    TakeCalls();
    // Name3 comes later in the file than the expected Name2: a wrong pick, even if picked later.
    const Index later = window.ButtonOf("Name3");
    game.JudgeClick(later);
    EXPECT_EQ(TakeCalls(), (Calls{"GetItemCaption " + std::to_string(later), "PlayCue Explode"}));
    EXPECT_EQ(window.captions, before.captions);
    EXPECT_EQ(window.enabled, before.enabled);
    EXPECT_EQ(window.record, before.record);
    EXPECT_EQ(game.GetNextPosition(), 2);
    PickNext(game, 2);
    EXPECT_EQ(window.record, "Name1, Name2, Name3, ");
}

TEST_F(GameTest, NamesDifferingInCaseOrBlanksDoNotMatch)
{
    names[0] = "Iron";
    names[1] = "iron";
    names[2] = "\" Iron\"";
    dir.Write("data.txt", CrlfLines(names));
    Game game = MakeGame();
    game.StartGame();
    EXPECT_EQ(game.GetItemList()[2], " Iron");
    game.JudgeClick(window.ButtonOf("iron"));
    game.JudgeClick(window.ButtonOf(" Iron"));
    EXPECT_EQ(game.GetNextPosition(), 1);
    game.JudgeClick(window.ButtonOf("Iron"));
    EXPECT_EQ(game.GetNextPosition(), 2);
}

TEST_F(GameTest, AllSixtySixPicksFinishTheGameAndFurtherClicksDoNothing)
{
    Game game = MakeGame();
    game.StartGame();
    PickNext(game, ItemCount);
    std::string record;
    for (const auto& name : names) {
        record += name + ", ";
    }
    EXPECT_EQ(window.record, record);
    EXPECT_EQ(game.GetNextPosition(), 67);
    EXPECT_TRUE(std::all_of(window.enabled.begin(), window.enabled.end(), [](bool on) { return !on; }));
    EXPECT_TRUE(std::all_of(window.captions.begin(), window.captions.end(), [](auto& c) { return c.empty(); }));
    TakeCalls();
    game.JudgeClick(1);
    game.JudgeClick(0);
    game.JudgeClick(67);
    game.JudgeClick(-1);
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(GameTest, ClickOutsideTheButtonsDoesNothing)
{
    Game game = MakeGame();
    game.StartGame();
    TakeCalls();
    for (const Index index : {Index{0}, Index{67}, Index{-32768}, Index{32767}}) {
        game.JudgeClick(index);
    }
    EXPECT_TRUE(TakeCalls().empty());
}

TEST_F(GameTest, ResetHornsClearsEnablesReloadsAndDealsInThatOrder)
{
    Game game = MakeGame();
    game.StartGame();
    PickNext(game, 5);
    names[0] = "Changed";
    dir.Write("data.txt", CrlfLines(names));
    TakeCalls();
    game.ResetGame();

    Calls expected{"PlayCue Horn", "SetRecordText ''"};
    for (Index i = 1; i <= ItemCount; ++i) {
        expected.push_back("SetItemEnabled " + std::to_string(i) + " true");
    }
    const Calls captions = CaptionCalls(window);
    expected.insert(expected.end(), captions.begin(), captions.end());
    EXPECT_EQ(TakeCalls(), expected);
    EXPECT_EQ(game.GetNextPosition(), 1);
    EXPECT_NE(window.ButtonOf("Changed"), 0) << "the changed file was not read again";
}

TEST_F(GameTest, ResetReadsAShrunkFileAsTheStartWould)
{
    // Nothing of the earlier list fills the gap: the reset refuses the file exactly as a start does.
    dir.Write("data.txt", "First\r\nSecond\r\n");
    std::string atStart;
    try {
        MakeGame().StartGame();
    } catch (const GameError& error) {
        atStart = error.what();
    }
    EXPECT_EQ(atStart, "the item file " + PathText(itemFile) + " holds 2 names; it must hold 66 different names");

    dir.Write("data.txt", CrlfLines(names));
    Game game = MakeGame();
    game.StartGame();
    dir.Write("data.txt", "First\r\nSecond\r\n");
    try {
        game.ResetGame();
        FAIL() << "a reset played a list of two names";
    } catch (const GameError& error) {
        EXPECT_EQ(error.what(), atStart);
    }
}

TEST_F(GameTest, UnusableFileFailsTheStartAndTheReset)
{
    dir.Write("data.txt", CrlfLines(SampleNames(65)));
    Game game = MakeGame();
    EXPECT_THROW(game.StartGame(), GameError) << "a 65-name list left an empty name unnoticed";
    TakeCalls();
    game.JudgeClick(1);
    EXPECT_TRUE(TakeCalls().empty()) << "a pick was taken after a failed start";

    dir.Write("data.txt", CrlfLines(names));
    game.StartGame();
    dir.Write("data.txt", CrlfLines(SampleNames(67)));
    EXPECT_THROW(game.ResetGame(), GameError);
    TakeCalls();
    game.JudgeClick(window.ButtonOf(names[0]));
    EXPECT_TRUE(TakeCalls().empty()) << "a pick was taken on the old board after a failed reset";
    std::filesystem::remove(itemFile);
    EXPECT_THROW(game.ResetGame(), GameError);
}

TEST_F(GameTest, ClearingIsTheResetBeforeTheListIsRead)
{
    // A front end whose list arrives later clears the board at the click and deals once it has come.
    Game game = MakeGame();
    game.StartGame();
    PickNext(game, 3);
    TakeCalls();
    game.ClearGame();
    const Calls cleared = TakeCalls();
    ASSERT_EQ(cleared.size(), 2u + ItemCount);
    EXPECT_EQ(cleared[0], "PlayCue Horn");
    EXPECT_EQ(cleared[1], "SetRecordText ''");
    game.JudgeClick(window.ButtonOf(names[3]));
    game.JudgeClick(window.ButtonOf(names[0]));
    EXPECT_TRUE(TakeCalls().empty()) << "a pick was taken between the clearing and the deal";
    game.StartGame();
    EXPECT_EQ(game.GetNextPosition(), 1);
    PickNext(game, 1);
    EXPECT_EQ(window.record, names[0] + ", ");
}

TEST(DescribeFailure, WordsEveryFailureForThePlayer)
{
    const auto describe = [](auto failure) {
        return DescribeFailure(std::make_exception_ptr(failure), "/games/data.txt");
    };
    EXPECT_EQ(describe(GameError("the item file was not found: /games/data.txt")),
              "the item file was not found: /games/data.txt");
    EXPECT_EQ(describe(std::bad_alloc()), "not enough memory to read the item file /games/data.txt");
    EXPECT_EQ(describe(std::runtime_error("the window is gone")), "the game failed: the window is gone");
    EXPECT_EQ(describe(42), "the game failed for a reason it cannot name");
}

TEST_F(GameTest, DealAfterResetIgnoresTheButtonANameHadBefore)
{
    // Chi-square over (button before the reset, button after) for every name.
    constexpr int kResets = 3000;
    Game game = MakeGame(77);
    window.logging = false;
    game.StartGame();
    std::vector<int> counts(ItemCount * ItemCount);
    for (int r = 0; r < kResets; ++r) {
        const ItemNames before = window.captions;
        game.ResetGame();
        for (Index b = 1; b <= ItemCount; ++b) {
            const Index after = window.ButtonOf(before[Slot(b)]);
            ++counts[Slot(b) * ItemCount + Slot(after)];
        }
    }
    const double expected = static_cast<double>(kResets) / ItemCount;
    double chiSquare = 0;
    for (const int count : counts) {
        chiSquare += (count - expected) * (count - expected) / expected;
    }
    const double freedom = (ItemCount - 1) * (ItemCount - 1);
    EXPECT_LT(chiSquare, freedom + 6 * std::sqrt(2 * freedom));
}

TEST_F(GameTest, RandomPlayMatchesAReferenceModel)
{
    Game game = MakeGame(5);
    window.logging = false;
    game.StartGame();
    std::mt19937 random(11);
    std::size_t next = 0;  // the model: how many names have been picked
    std::string record;
    for (int step = 0; step < 20000; ++step) {
        const int action = std::uniform_int_distribution<int>(0, 99)(random);
        if (action == 0) {
            game.ResetGame();
            next = 0;
            record.clear();
        } else {
            // Mostly the right button, so games run to their end; sometimes any index at all.
            Index index = std::uniform_int_distribution<Index>(-2, 68)(random);
            if (action < 40 && next < names.size()) {
                index = window.ButtonOf(names[next]);
            }
            const bool inRange = IsItemIndex(index) && next < names.size();
            const bool correct = inRange && window.captions[Slot(index)] == names[next];
            window.calls.clear();
            window.logging = true;
            game.JudgeClick(index);
            window.logging = false;
            if (!inRange) {
                ASSERT_TRUE(window.calls.empty());
            } else {
                ASSERT_EQ(window.calls.at(1), correct ? "PlayCue Chime" : "PlayCue Explode");
                if (correct) {
                    ASSERT_EQ(window.captions[Slot(index)], "");
                    record += names[next++] + ", ";
                }
            }
        }
        ASSERT_EQ(game.GetNextPosition(), static_cast<Index>(next + 1));
        ASSERT_EQ(window.record, record);
        ASSERT_EQ(std::count(window.enabled.begin(), window.enabled.end(), false), static_cast<long>(next));
    }
}

}  // namespace
}  // namespace tessary
