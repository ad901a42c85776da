// The state and rules of the one game the window shows. It acts on the window only through
// GameView and on the sound only through CuePlayer, so it runs without either.
#pragma once

#include <filesystem>

#include "deal.h"
#include "game_types.h"
#include "item_list.h"

namespace tessary {

class Game {
public:
    // view and cues must outlive the game. itemFile is read at the start and at every reset.
    Game(GameView& view, CuePlayer& cues, std::filesystem::path itemFile = DefaultItemFilePath(),
         Deal deal = Deal());

    // Loads the item file and deals the first board. Throws GameError for an unusable item file.
    void StartGame();
    // A click on item button index. An index outside 1..ItemCount, or a click after the last
    // correct pick, cannot come from the window and changes nothing.
    void JudgeClick(Index index);
    // Clears the record, enables every button, reads the item file afresh, exactly as the start
    // does, and deals. Throws GameError for an unusable item file.
    void ResetGame();

    const ItemNames& GetItemList() const { return ItemList; }
    const ItemNames& GetBoard() const { return Board; }
    Index GetNextPosition() const { return NextPosition; }

private:
    void LoadAndDeal();

    GameView& view_;
    CuePlayer& cues_;
    std::filesystem::path itemFile_;
    Deal deal_;

    ItemNames ItemList;
    ItemNames Board;
    // ItemCount + 1 when every name has been picked, and before the first deal.
    Index NextPosition = ItemCount + 1;
};

}  // namespace tessary
