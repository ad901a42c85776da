// The vocabulary shared by the game's rules and the front ends that show them.
#pragma once

#include <array>
#include <cstdint>
#include <stdexcept>
#include <string>

namespace tessary {

// Item buttons and list positions are numbered 1 to ItemCount; 0 is never a button.
using Index = std::int16_t;
inline constexpr Index ItemCount = 66;

// An item name as UTF-8 text; the empty text means no item.
using ItemName = std::string;

// Positions 1..ItemCount live at [0..ItemCount-1]; use Slot() to go from one to the other.
using ItemNames = std::array<ItemName, ItemCount>;

constexpr std::size_t Slot(Index index) { return static_cast<std::size_t>(index - 1); }
constexpr bool IsItemIndex(int index) { return index >= 1 && index <= ItemCount; }

// Every failure the game reports to the player; the message names the failure and the file.
class GameError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

enum class SoundCue { Chime, Explode, Horn };

// Starts the sound of a cue and returns at once; the game never waits for it or learns its fate.
class CuePlayer {
public:
    virtual ~CuePlayer() = default;
    virtual void PlayCue(SoundCue cue) = 0;
};

// The window operations the game acts through. Indices are item button numbers, 1..ItemCount.
class GameView {
public:
    virtual ~GameView() = default;
    // Exactly the text last given to SetItemCaption for that button, whatever the button draws.
    virtual ItemName GetItemCaption(Index index) const = 0;
    virtual void SetItemCaption(Index index, const ItemName& text) = 0;
    virtual void SetItemEnabled(Index index, bool enabled) = 0;
    virtual std::string GetRecordText() const = 0;
    virtual void SetRecordText(const std::string& text) = 0;
};

}  // namespace tessary
