// The state and rules of the one game the window shows. It acts on the window only through
// GameView and on the sound only through CuePlayer, so it runs without either.
#pragma once

#include <memory>
#include <string>

#include "deal.h"
#include "game_types.h"
#include "list_source.h"

namespace tessary {

class Game {
public:
    // view and cues must outlive the game. list is read at the start and at every reset.
    Game(GameView& view, CuePlayer& cues, std::unique_ptr<ListSource> list, Deal deal = Deal());

    // Reads the list and deals a board. Throws GameError for a list that cannot be had or used.
    void StartGame();
    // A click on item button index. An index outside 1..ItemCount, or a click after the last
    // correct pick, cannot come from the window and changes nothing.
    void JudgeClick(Index index);
    // Clears the board (ClearGame), then reads the list afresh and deals, exactly as the start does
    // (StartGame). Throws GameError as StartGame does.
    void ResetGame();
    // The first half of a reset, for a front end whose list arrives some time after the click: the
    // horn, the record emptied and every button enabled. No pick is taken until StartGame deals.
    void ClearGame();

    // The list as messages name it.
    std::string ListName() const { return list_->Name(); }

    const ItemNames& GetItemList() const { return ItemList; }
    const ItemNames& GetBoard() const { return Board; }
    Index GetNextPosition() const { return NextPosition; }

private:
    GameView& view_;
    CuePlayer& cues_;
    std::unique_ptr<ListSource> list_;
    Deal deal_;

    ItemNames ItemList;
    ItemNames Board;
    // ItemCount + 1 when every name has been picked, before the first deal, and from a ClearGame
    // to the deal that follows it.
    Index NextPosition = ItemCount + 1;
};

}  // namespace tessary
