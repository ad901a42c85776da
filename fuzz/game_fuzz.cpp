// Whole games on any item file: the start, random play, and resets on files that change between
// them. Every outcome is checked against a small model of the rules.
//
// An input is one or more item files, each the content of data.txt for the next start or reset,
// separated by a line "--reset--". A part that reads "(deleted)" removes the file instead.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "core/game.h"
#include "core/item_list.h"
#include "core/list_file.h"
#include "core/paths.h"
#include "fuzz_support.h"
#include "tests/core/fakes.h"

namespace tessary::fuzz {
namespace {

constexpr std::string_view kSeparator = "\n--reset--\n";
constexpr std::string_view kDeleted = "(deleted)";
// At most eight parts: once seven separators have been split off, the rest of the input,
// separators and all, is the last part.
constexpr std::size_t kMaxParts = 8;

// The separator carries its own newlines, so it counts only as a whole line; "a\n--reset--\nb"
// gives "a" and "b", and an input with no separator, even an empty one, gives one part.
std::vector<std::string_view> Parts(std::string_view input)
{
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < kMaxParts) {
        const auto at = input.find(kSeparator);
        if (at == std::string_view::npos) {
            break;
        }
        parts.push_back(input.substr(0, at));
        input.remove_prefix(at + kSeparator.size());
    }
    parts.push_back(input);
    return parts;
}

std::size_t Characters(std::string_view name)
{
    // Counts every byte whose top two bits are not 10, so UTF-8 continuation bytes are skipped:
    // "é", two bytes, counts as one character.
    return static_cast<std::size_t>(
        std::count_if(name.begin(), name.end(), [](char ch) { return (static_cast<unsigned char>(ch) >> 6) != 2; }));
}

// 66 different names, none empty and none too long to show.
bool Dealable(const ItemNames& list)
{
    std::set<std::string_view> seen;
    for (const auto& name : list) {
        // Positions past the file's last field stay empty in the copied names, so a file with
        // fewer than 66 names fails here on its first empty one.
        if (name.empty() || Characters(name) > Deal::kMaxNameLength || !seen.insert(name).second) {
            return false;
        }
    }
    return true;
}

// SplitMix64, for the player's choices.
class Player {
public:
    explicit Player(std::uint64_t seed) : state_(seed) {}
    std::uint64_t Next()
    {
        // The state moves by a fixed step on each call, so the choices follow from the seed alone.
        std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
        z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
        z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
        return z ^ (z >> 31);
    }
    // Always in 1..ItemCount.
    Index AnyButton() { return static_cast<Index>(Next() % ItemCount + 1); }

private:
    std::uint64_t state_;
};

int CountCalls(const std::vector<std::string>& calls, std::string_view call)
{
    return static_cast<int>(std::count(calls.begin(), calls.end(), call));
}

class Session {
public:
    // window_ and player_ are declared before game_, so both exist before game_ is built on them.
    // The deal's clock rises by one every seventh call and starts at the seed, so a replayed input
    // deals alike.
    explicit Session(std::uint64_t seed)
        : player_(seed),
          game_(window_, window_, std::make_unique<ListFile>(Scratch().ItemFile()), Deal([tick = seed]() mutable { return tick++ / 7; }, seed))
    {
    }

    // The start or a reset on the given file. False when the game failed, as the model expects,
    // and so ended.
    bool Begin(std::string_view file, bool reset)
    {
        ItemNames expected{};
        bool fails = false;
        if (file == kDeleted) {
            // A missing file must make the start or reset fail.
            Scratch().Remove();
            fails = true;
        } else {
            Scratch().Write(file);
            try {
                // Every reading starts afresh: the model is the file's fields alone.
                const ItemFields fields = ReadItemFields(file, PathText(Scratch().ItemFile()));
                std::copy(fields.names.begin(), fields.names.end(), expected.begin());
            } catch (const GameError&) {
                fails = true;
            }
            // A file that parses can still fail if its names cannot fill the board.
            fails = fails || !Dealable(expected);
        }

        // Cleared here so the horn count covers this start or reset alone.
        window_.calls.clear();
        bool failed = false;
        try {
            reset ? game_.ResetGame() : game_.StartGame();
        } catch (const GameError& error) {
            failed = true;
            Check(Contains(error.what(), PathText(Scratch().ItemFile())), "a failure names the item file");
        }
        Check(failed == fails, "the start or reset fails exactly when the file cannot fill the board");
        // Checked before the failure return, so a reset horns once even when it fails.
        Check(CountCalls(window_.calls, "PlayCue Horn") == (reset ? 1 : 0), "a reset horns once, a start never");
        if (failed) {
            return false;
        }

        // The model changes only on success; a failed round ends the session anyway.
        model_ = expected;
        next_ = 1;
        record_.clear();
        Check(game_.GetItemList() == model_, "the list holds the file's names");
        ItemNames board = game_.GetBoard();
        Check(window_.captions == board, "every button shows its slot's name");
        ItemNames sortedList = model_;
        // Dealable made the names distinct, so equal sorted lists mean each name sits on exactly
        // one button.
        std::sort(board.begin(), board.end());
        std::sort(sortedList.begin(), sortedList.end());
        Check(board == sortedList, "the deal puts each name on exactly one button");
        Check(std::all_of(window_.enabled.begin(), window_.enabled.end(), [](bool on) { return on; }),
              "every button is enabled");
        Check(window_.record.empty() && game_.GetNextPosition() == 1, "the record is empty and name 1 is next");
        return true;
    }

    void Play()
    {
        // Up to 159 clicks, fewer once all 66 names are picked.
        const std::uint64_t steps = player_.Next() % 160;
        for (std::uint64_t step = 0; step < steps && next_ <= ItemCount; ++step) {
            const ItemName& expected = model_[Slot(next_)];
            // Seven times in ten the right button, found by its caption, otherwise any button;
            // ButtonOf must find the expected name, which the next check demands.
            const Index index = player_.Next() % 10 < 7 ? window_.ButtonOf(expected) : player_.AnyButton();
            Check(IsItemIndex(index), "the next name is on a button");
            if (!window_.enabled[Slot(index)]) {
                // A skipped click still uses up one of the steps.
                continue;  // the window sends no click from a disabled button
            }
            // Names are distinct, so only one enabled button can be right.
            const bool correct = window_.captions[Slot(index)] == expected;
            window_.calls.clear();
            game_.JudgeClick(index);
            Check(CountCalls(window_.calls, "PlayCue Chime") == (correct ? 1 : 0) &&
                      CountCalls(window_.calls, "PlayCue Explode") == (correct ? 0 : 1),
                  "one cue per click: a chime when right, an explosion when wrong");
            if (correct) {
                // Each pick adds its name and ", " to the expected record.
                record_ += expected + ", ";
                ++next_;
                Check(window_.captions[Slot(index)].empty() && !window_.enabled[Slot(index)],
                      "a picked button is emptied and disabled");
            }
            Check(window_.record == record_ && game_.GetNextPosition() == next_, "record and next name follow the picks");
        }
        if (next_ > ItemCount) {
            Check(std::none_of(window_.enabled.begin(), window_.enabled.end(), [](bool on) { return on; }),
                  "a finished game has every button disabled");
        }
    }

private:
    testing::FakeWindow window_;
    Player player_;
    Game game_;
    ItemNames model_{};
    Index next_ = 1;
    std::string record_;
};

}  // namespace
}  // namespace tessary::fuzz

// The player and the deal are seeded from a digest of the whole input, so an input handed back
// replays exactly.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    using namespace tessary::fuzz;
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    const auto parts = Parts(input);
    Session session(Digest(input));
    for (std::size_t round = 0; round < parts.size(); ++round) {
        // The first part is the start and every later part a reset.
        if (!session.Begin(parts[round], round > 0)) {
            break;  // the program ends here
        }
        session.Play();
    }
    return 0;
}
