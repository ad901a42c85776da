// The page's way into the core, as a few plain C functions: the game on one list at a time, whose
// bytes the page's script feeds block by block as they arrive; and the window and the sound cues,
// which the script implements (Module.page).
//
// Every entry point that runs the game returns the message to show when the game must end, the
// empty text meaning success, and none lets a C++ exception out into the page's script. Text passes
// through one buffer of the module's memory: the script writes a list's block or name there before
// the call that takes it. Returned text stays valid until the next call.
#include <emscripten/emscripten.h>

#include <exception>
#include <memory>
#include <new>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "core/failure.h"
#include "core/game.h"
#include "core/list_source.h"
#include "frontend/sound_cues.h"

// The page's window and cues, in tessary.js.
EM_JS(void, tessary_view_set_item_caption, (int index, const char* text),
      { Module.page.setItemCaption(index, UTF8ToString(text)); });
EM_JS(void, tessary_view_set_item_enabled, (int index, bool enabled), { Module.page.setItemEnabled(index, enabled); });
EM_JS(void, tessary_view_set_record_text, (const char* text), { Module.page.setRecordText(UTF8ToString(text)); });
EM_JS(void, tessary_cues_play, (const char* file), { Module.page.playCue(UTF8ToString(file)); });

namespace tessary {
namespace {

// The game's view of the page's window. It keeps what it has shown, so the game reads its own
// captions and record back without asking the page.
class PageView : public GameView {
public:
    PageView() : captions_(ItemCount) {}

    ItemName GetItemCaption(Index index) const override { return captions_[Slot(index)]; }
    void SetItemCaption(Index index, const ItemName& text) override
    {
        captions_[Slot(index)] = text;
        tessary_view_set_item_caption(index, text.c_str());
    }
    void SetItemEnabled(Index index, bool enabled) override { tessary_view_set_item_enabled(index, enabled); }
    std::string GetRecordText() const override { return record_; }
    void SetRecordText(const std::string& text) override
    {
        record_ = text;
        tessary_view_set_record_text(text.c_str());
    }

private:
    std::vector<ItemName> captions_;
    std::string record_;
};

class PageCues : public CuePlayer {
public:
    void PlayCue(SoundCue cue) override { tessary_cues_play(CueFileName(cue)); }
};

// The list as the page has it: the bytes of one reading, fed as the page receives them, or the
// reason it could not have them. The game takes each reading whole at its start or reset.
class PageListSource : public ListSource {
public:
    explicit PageListSource(std::string name) : name_(std::move(name)), reader_(name_) {}

    std::string Name() const override { return name_; }

    void Read(ItemListReader& reader) override
    {
        ItemListReader fed = std::exchange(reader_, ItemListReader(name_));
        if (const auto unavailable = std::exchange(unavailable_, std::nullopt)) {
            throw GameError(UnavailableMessage(unavailable->first, name_, unavailable->second));
        }
        reader = std::move(fed);
    }

    bool Feed(std::string_view block) { return reader_.Feed(block); }
    // What was fed of this reading is forgotten: the list is fed again from its first byte.
    void FeedAgain() { reader_ = ItemListReader(name_); }
    void SetUnavailable(ListUnavailable why, std::string detail) { unavailable_.emplace(why, std::move(detail)); }

private:
    std::string name_;
    ItemListReader reader_;
    std::optional<std::pair<ListUnavailable, std::string>> unavailable_;
};

struct PageGame {
    PageGame(std::string listName)
    {
        auto source = std::make_unique<PageListSource>(std::move(listName));
        list = source.get();
        game = std::make_unique<Game>(view, cues, std::move(source));
    }

    PageView view;
    PageCues cues;
    PageListSource* list = nullptr;
    std::unique_ptr<Game> game;
    // A failure while the list was fed, reported when the game reads it.
    std::exception_ptr feedFailure;
};

std::unique_ptr<PageGame> page;
std::string buffer;
std::string answer;

// Runs action on the page's game and returns its failure message, or the empty text.
template <typename Action>
const char* Run(Action action)
{
    try {
        action();
        answer.clear();
    } catch (...) {
        answer = DescribeFailure(std::current_exception(), page != nullptr ? page->list->Name() : std::string());
    }
    return answer.c_str();
}

}  // namespace
}  // namespace tessary

using namespace tessary;

extern "C" {

// The buffer for text that the page hands the core, at least size bytes; null when the core has no
// memory left for them (tessary_describe_out_of_memory words it).
EMSCRIPTEN_KEEPALIVE char* tessary_buffer(int size)
{
    try {
        buffer.resize(static_cast<std::size_t>(size));
    } catch (const std::bad_alloc&) {
        return nullptr;
    }
    return buffer.data();
}

// A new game on the list the buffer names (its first size bytes), in place of the one before.
EMSCRIPTEN_KEEPALIVE const char* tessary_open(int size)
{
    page.reset();
    return Run([size] { page = std::make_unique<PageGame>(buffer.substr(0, static_cast<std::size_t>(size))); });
}

// The next block of the list being read: the buffer's first size bytes. False once the list has
// been refused: the page stops reading it there.
EMSCRIPTEN_KEEPALIVE bool tessary_feed(int size)
{
    try {
        return page->feedFailure == nullptr && page->list->Feed(std::string_view(buffer).substr(0, static_cast<std::size_t>(size)));
    } catch (...) {
        page->feedFailure = std::current_exception();
        return false;
    }
}

// The list being read is fed again from its first byte, from elsewhere (a copy kept of it): what
// was fed of it so far is forgotten.
EMSCRIPTEN_KEEPALIVE void tessary_feed_again()
{
    try {
        page->list->FeedAgain();
    } catch (...) {
        page->feedFailure = std::current_exception();
    }
}

// The list being read cannot be had: why (a ListUnavailable), with the buffer's first size bytes as detail.
EMSCRIPTEN_KEEPALIVE void tessary_unavailable(int why, int size)
{
    try {
        page->list->SetUnavailable(static_cast<ListUnavailable>(why), buffer.substr(0, static_cast<std::size_t>(size)));
    } catch (...) {
        page->feedFailure = std::current_exception();
    }
}

// The list read and dealt, once the page has fed it.
EMSCRIPTEN_KEEPALIVE const char* tessary_start_game()
{
    return Run([] {
        if (const std::exception_ptr failure = std::exchange(page->feedFailure, nullptr)) {
            std::rethrow_exception(failure);
        }
        page->game->StartGame();
    });
}

EMSCRIPTEN_KEEPALIVE const char* tessary_judge_click(int index)
{
    return Run([index] { page->game->JudgeClick(static_cast<Index>(index)); });
}

// The first half of a reset, at once: the list is read and dealt by tessary_start_game once fed.
EMSCRIPTEN_KEEPALIVE const char* tessary_clear_game()
{
    return Run([] { page->game->ClearGame(); });
}

// The words for an error of the page's own, whose text is the buffer's first size bytes, as for
// any other failure of the game.
EMSCRIPTEN_KEEPALIVE const char* tessary_describe_page_error(int size)
{
    return Run([size] { throw std::runtime_error(buffer.substr(0, static_cast<std::size_t>(size))); });
}

// The words for the core's having no memory left for what the page handed it.
EMSCRIPTEN_KEEPALIVE const char* tessary_describe_out_of_memory()
{
    return Run([] { throw std::bad_alloc(); });
}

}  // extern "C"
