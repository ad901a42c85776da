#include "game.h"

#include <cassert>
#include <utility>

namespace tessary {

Game::Game(GameView& view, CuePlayer& cues, std::unique_ptr<ListSource> list, Deal deal)
    : view_(view), cues_(cues), list_(std::move(list)), deal_(std::move(deal))
{
    assert(list_ != nullptr);
}

void Game::StartGame()
{
    LoadItemList(ItemList, *list_);
    Board = deal_.DealBoard(ItemList);
    for (Index index = 1; index <= ItemCount; ++index) {
        view_.SetItemCaption(index, Board[Slot(index)]);
    }
    // Only a board dealt in full takes picks: a start that failed leaves none to take.
    NextPosition = 1;
}

void Game::JudgeClick(Index index)
{
    if (!IsItemIndex(index) || !IsItemIndex(NextPosition)) {
        return;
    }
    const ItemName& expected = ItemList[Slot(NextPosition)];
    if (view_.GetItemCaption(index) != expected) {
        cues_.PlayCue(SoundCue::Explode);
        return;
    }
    cues_.PlayCue(SoundCue::Chime);
    view_.SetItemCaption(index, "");
    view_.SetItemEnabled(index, false);
    view_.SetRecordText(view_.GetRecordText() + expected + ", ");
    ++NextPosition;
}

void Game::ResetGame()
{
    ClearGame();
    StartGame();
}

void Game::ClearGame()
{
    NextPosition = ItemCount + 1;
    cues_.PlayCue(SoundCue::Horn);
    view_.SetRecordText("");
    for (Index index = 1; index <= ItemCount; ++index) {
        view_.SetItemEnabled(index, true);
    }
}

}  // namespace tessary
