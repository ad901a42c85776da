// One long life of a game in one process: resets on a file that keeps changing, and clicks, each
// step checked against a model of the rules, and no more memory held at the end than after the
// first games.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "core/game.h"
#include "core/list_file.h"
#include "core/paths.h"
#include "tests/core/fakes.h"

#if defined(__SANITIZE_ADDRESS__)
#define TESSARY_ASAN 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TESSARY_ASAN 1
#endif
#endif

#if defined(TESSARY_ASAN)
// The sanitizer's own allocator statistics; not every compiler ships the header that declares it.
extern "C" std::size_t __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tessary {
namespace {

using testing::CrlfLines;
using testing::FakeWindow;
using testing::SampleNames;
using testing::TempDir;

#ifdef NDEBUG
constexpr long kResets = 100'000;
constexpr long kClicks = 1'000'000;
#else
// Unoptimised and sanitized builds run a tenth, to stay within seconds.
constexpr long kResets = 10'000;
constexpr long kClicks = 100'000;
#endif

// Bytes the program holds on the heap now; 0 where the allocator cannot tell.
std::size_t LiveHeapBytes()
{
#if defined(TESSARY_ASAN)
    return __sanitizer_get_current_allocated_bytes();
#elif defined(__GLIBC__)
    return mallinfo2().uordblks;
#else
    return 0;
#endif
}

class CueCounter : public CuePlayer {
public:
    void PlayCue(SoundCue cue) override { ++counts[static_cast<std::size_t>(cue)]; }
    long Count(SoundCue cue) const { return counts[static_cast<std::size_t>(cue)]; }
    std::array<long, 3> counts{};
};

// A version of data.txt: its bytes, and the names it sets from position 1 on.
struct ItemFile {
    std::string bytes;
    std::vector<std::string> names;
    bool fails = false;  // the reset must end the game
};

std::vector<ItemFile> Variants()
{
    std::vector<ItemFile> files;
    const auto ordinary = SampleNames();
    files.push_back({CrlfLines(ordinary), ordinary});

    // Other names, written in every way the reader allows: BOM, LF, blanks, quotes, commas.
    std::vector<std::string> others;
    std::string text = "\xEF\xBB\xBF";
    for (int i = 1; i <= ItemCount; ++i) {
        const std::string number = std::to_string(i);
        switch (i % 4) {
        case 0: others.push_back("Other " + number); text += "  Other " + number + "\t\n"; break;
        case 1: others.push_back("Other, " + number); text += "\"Other, " + number + "\","; break;
        case 2: others.push_back(" other " + number); text += "\" other " + number + "\"\r"; break;
        default: others.push_back("other\n" + number); text += "\"other\n" + number + "\"\n\n"; break;
        }
    }
    files.push_back({text, others});

    // The ordinary names in another order, and accented names in the Windows code page.
    files.push_back({CrlfLines({ordinary.rbegin(), ordinary.rend()}), {ordinary.rbegin(), ordinary.rend()}});
    std::vector<std::string> accented;
    text.clear();
    for (int i = 1; i <= ItemCount; ++i) {
        accented.push_back("Caf\xC3\xA9 " + std::to_string(i));
        text += "Caf\xE9 " + std::to_string(i) + "\r\n";
    }
    files.push_back({text, accented});

    // Lists that cannot be played: too long, a name twice, shrunk, empty.
    files.push_back({CrlfLines(SampleNames(67)), {}, true});
    auto twice = ordinary;
    twice[65] = twice[0];
    files.push_back({CrlfLines(twice), {}, true});
    files.push_back({CrlfLines(SampleNames(40, "Short ")), {}, true});
    files.push_back({"", {}, true});
    return files;
}

class Soak {
public:
    Soak()
        : itemFile_(dir_.Write("data.txt", files_[0].bytes)),
          game_(window_, cues_, std::make_unique<ListFile>(itemFile_), Deal([] { return std::uint64_t{41}; }, 7))
    {
        window_.logging = false;
        game_.StartGame();
        Take(files_[0]);
    }

    // A reset, mostly on the file as it is, sometimes on another version, rarely a bad one. A
    // failed reset ends the program, so the model starts again from the ordinary file.
    void Reset(std::mt19937& random)
    {
        const int roll = std::uniform_int_distribution<int>(0, 999)(random);
        if (roll < 6) {
            Fail(roll < 2 ? nullptr : &files_[static_cast<std::size_t>(4 + roll - 2)]);
            Switch(0);
        } else if (roll < 100) {
            Switch(static_cast<std::size_t>(roll % 4));
        }
        const long horns = cues_.Count(SoundCue::Horn);
        game_.ResetGame();
        ASSERT_EQ(cues_.Count(SoundCue::Horn), horns + 1);
        Take(files_[current_]);
        ++resets;
    }

    void Click(std::mt19937& random)
    {
        const ItemName& expected = model_[Slot(next_)];
        Index index = window_.ButtonOf(expected);
        if (std::uniform_int_distribution<int>(0, 1)(random) == 0) {
            do {
                index = std::uniform_int_distribution<Index>(1, ItemCount)(random);
            } while (!window_.enabled[Slot(index)]);  // only an enabled button can be clicked
        }
        const bool correct = window_.captions[Slot(index)] == expected;
        const auto before = cues_.counts;
        game_.JudgeClick(index);
        ++clicks;
        ASSERT_EQ(cues_.Count(SoundCue::Chime), before[0] + (correct ? 1 : 0));
        ASSERT_EQ(cues_.Count(SoundCue::Explode), before[1] + (correct ? 0 : 1));
        if (correct) {
            record_ += expected + ", ";
            ++next_;
            ASSERT_EQ(window_.captions[Slot(index)], "");
            ASSERT_FALSE(window_.enabled[Slot(index)]);
        } else {
            ASSERT_TRUE(window_.enabled[Slot(index)]);
        }
        ASSERT_EQ(game_.GetNextPosition(), next_);
        ASSERT_EQ(window_.record, record_);
    }

    bool Finished() const { return next_ > ItemCount; }

    void CheckFinished() const
    {
        ASSERT_TRUE(std::none_of(window_.enabled.begin(), window_.enabled.end(), [](bool on) { return on; }));
        ASSERT_TRUE(std::all_of(window_.captions.begin(), window_.captions.end(), [](auto& c) { return c.empty(); }));
    }

    long resets = 0;
    long clicks = 0;

private:
    void Switch(std::size_t variant)
    {
        if (variant != current_) {
            dir_.Write("data.txt", files_[variant].bytes);
            current_ = variant;
        }
    }

    void Fail(const ItemFile* file)
    {
        if (file == nullptr) {
            std::filesystem::remove(itemFile_);
        } else {
            dir_.Write("data.txt", file->bytes);
        }
        current_ = files_.size();
        try {
            game_.ResetGame();
            FAIL() << "a reset on a bad file went on";
        } catch (const GameError& error) {
            ASSERT_NE(std::string(error.what()).find(PathText(itemFile_)), std::string::npos) << error.what();
        }
        model_ = {};
    }

    // The model after a successful start or reset on file, checked against the game and the window.
    void Take(const ItemFile& file)
    {
        std::copy(file.names.begin(), file.names.end(), model_.begin());
        next_ = 1;
        record_.clear();
        ASSERT_EQ(game_.GetItemList(), model_);
        ASSERT_EQ(window_.captions, game_.GetBoard());
        ItemNames dealt = game_.GetBoard();
        ItemNames expected = model_;
        std::sort(dealt.begin(), dealt.end());
        std::sort(expected.begin(), expected.end());
        ASSERT_EQ(dealt, expected);
        ASSERT_TRUE(std::all_of(window_.enabled.begin(), window_.enabled.end(), [](bool on) { return on; }));
        ASSERT_EQ(window_.record, "");
        ASSERT_EQ(game_.GetNextPosition(), 1);
    }

    std::vector<ItemFile> files_ = Variants();
    std::size_t current_ = 0;
    TempDir dir_;
    std::filesystem::path itemFile_;
    FakeWindow window_;
    CueCounter cues_;
    Game game_;
    ItemNames model_{};
    Index next_ = 1;
    std::string record_;
};

TEST(Soak, ManyResetsAndClicksFollowTheModelWithoutGrowingMemory)
{
    Soak soak;
    std::mt19937 random(2024);
    std::size_t settled = 0;
    for (long game = 0; soak.resets < kResets || soak.clicks < kClicks; ++game) {
        if (game == 1000) {
            settled = LiveHeapBytes();  // after every kind of reset and game has been seen
        }
        soak.Reset(random);
        ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "reset " << soak.resets;
        // Mostly short games; every 50th is played to its end.
        const int budget = game % 50 == 0 ? 400 : std::uniform_int_distribution<int>(0, 20)(random);
        for (int k = 0; k < budget && !soak.Finished(); ++k) {
            soak.Click(random);
            ASSERT_FALSE(::testing::Test::HasFatalFailure()) << "click " << soak.clicks;
        }
        if (soak.Finished()) {
            soak.CheckFinished();
        }
    }
    // Any growth per reset would pass this bound long before the end.
    EXPECT_LE(LiveHeapBytes(), settled + 64 * 1024) << "after " << soak.resets << " resets";
}

}  // namespace
}  // namespace tessary
