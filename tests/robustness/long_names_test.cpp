// Names far longer than a button: the window would spend minutes laying out a name of millions of
// characters, on its button or in the record box, so the game refuses such a list as it reads it.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "core/game.h"
#include "core/list_file.h"
#include "core/paths.h"
#include "tests/core/fakes.h"

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::FakeWindow;
using testing::SampleNames;
using testing::TempDir;

class LongNames : public ::testing::Test {
protected:
    // The start on a file of the given names; the failure's message, or "" when the game started.
    std::string Start(const std::vector<std::string>& names) { return StartOn(CrlfLines(names)); }

    std::string StartOn(const std::string& bytes)
    {
        window.logging = false;
        Game game(window, window, std::make_unique<ListFile>(dir.Write("data.txt", bytes)));
        try {
            game.StartGame();
            return "";
        } catch (const GameError& error) {
            return error.what();
        }
    }

    std::string FilePath() const { return PathText(dir.path() / "data.txt"); }

    TempDir dir;
    FakeWindow window;
};

TEST_F(LongNames, NameOfTheLongestLengthPlays)
{
    auto names = SampleNames();
    // Counted in characters, not bytes: each of these takes two bytes.
    std::string longest;
    for (std::size_t i = 0; i < Deal::kMaxNameLength; ++i) {
        longest += "\xC3\xB6";
    }
    names[2] = longest;
    ASSERT_EQ(Start(names), "");
    EXPECT_NE(window.ButtonOf(longest), 0);
}

TEST_F(LongNames, LongerNameStopsTheStartNamingTheFileAndTheLine)
{
    auto names = SampleNames();
    names[2] = std::string(Deal::kMaxNameLength + 1, 'x');
    EXPECT_EQ(Start(names), "the item file " + FilePath() + " holds a name longer than 255 characters, on line 3");
}

TEST_F(LongNames, LongNameIsRefusedAsItIsReadEvenAfterAnEmptyOne)
{
    auto names = SampleNames(65);
    names[2] = std::string(1000, 'x');
    names.insert(names.begin() + 1, "\"\"");  // an empty name in quotes
    EXPECT_EQ(Start(names), "the item file " + FilePath() + " holds a name longer than 255 characters, on line 4");
}

TEST_F(LongNames, HugeNameTwiceGivesAShortMessage)
{
    // The message names the problem without quoting millions of characters back at the player.
    const std::string huge(1024 * 1024, 'y');
    const std::string message = StartOn(huge + "\r\n" + huge + "\r\n");
    EXPECT_EQ(message, "the item file " + FilePath() + " holds a name longer than 255 characters, on line 1");
}

TEST_F(LongNames, LongNameAtAResetEndsTheGame)
{
    auto names = SampleNames();
    Game game(window, window, std::make_unique<ListFile>(dir.Write("data.txt", CrlfLines(names))));
    game.StartGame();
    names[65] = std::string(300, 'w');
    dir.Write("data.txt", CrlfLines(names));
    EXPECT_THROW(game.ResetGame(), GameError);
}

}  // namespace
}  // namespace tessary
