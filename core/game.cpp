#include "game.h"

#include <new>
#include <utility>

namespace tessary {

Game::Game(GameView& view, CuePlayer& cues, std::filesystem::path itemFile, Deal deal)
    : view_(view), cues_(cues), itemFile_(std::move(itemFile)), deal_(std::move(deal))
{
}

void Game::LoadAndDeal()
{
    NextPosition = 1;
    try {
        LoadItemList(ItemList, itemFile_);
    } catch (const std::bad_alloc&) {
        throw GameError("the item file " + PathText(itemFile_) + " could not be read: out of memory");
    }
    Board = deal_.DealBoard(ItemList, itemFile_);
    for (Index index = 1; index <= ItemCount; ++index) {
        view_.SetItemCaption(index, Board[Slot(index)]);
    }
}

void Game::StartGame()
{
    LoadAndDeal();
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
    cues_.PlayCue(SoundCue::Horn);
    view_.SetRecordText("");
    for (Index index = 1; index <= ItemCount; ++index) {
        view_.SetItemEnabled(index, true);
    }
    LoadAndDeal();
}

}  // namespace tessary
