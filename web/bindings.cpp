// The page's way into the core: the game, the two interfaces the page's script implements (the
// window and the sound cues), the shared layout, and the list files the core reads, which the
// page fetches or is handed and keeps in the module's in-memory file system.
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>

#include "core/game.h"
#include "frontend/sound_cues.h"
#include "frontend/window_layout.h"

namespace tessary {
namespace {

using emscripten::val;

class GameViewWrapper : public emscripten::wrapper<GameView> {
public:
    EMSCRIPTEN_WRAPPER(GameViewWrapper);
    ItemName GetItemCaption(Index index) const override { return call<ItemName>("getItemCaption", index); }
    void SetItemCaption(Index index, const ItemName& text) override { call<void>("setItemCaption", index, text); }
    void SetItemEnabled(Index index, bool enabled) override { call<void>("setItemEnabled", index, enabled); }
    std::string GetRecordText() const override { return call<std::string>("getRecordText"); }
    void SetRecordText(const std::string& text) override { call<void>("setRecordText", text); }
};

class CuePlayerWrapper : public emscripten::wrapper<CuePlayer> {
public:
    EMSCRIPTEN_WRAPPER(CuePlayerWrapper);
    void PlayCue(SoundCue cue) override { call<void>("playCue", std::string(CueFileName(cue))); }
};

// The game of the page. A list that cannot be played comes back as the message to show, the
// empty text meaning success, so that the page needs no C++ exception of its own.
class PageGame {
public:
    PageGame(GameView& view, CuePlayer& cues, const std::string& listFile) : game_(view, cues, listFile) {}

    std::string StartGame() { return Failure([this] { game_.StartGame(); }); }
    void JudgeClick(Index index) { game_.JudgeClick(index); }
    std::string ResetGame() { return Failure([this] { game_.ResetGame(); }); }

private:
    template <typename Action>
    static std::string Failure(Action action)
    {
        try {
            action();
            return {};
        } catch (const GameError& failure) {
            return failure.what();
        }
    }

    Game game_;
};

// Keeps bytes as the list file the core reads at name, which may be a whole address such as
// "http://example.org/tessary/data.txt", so that the core's messages name the list as the player
// knows it. Returns a message when the file cannot be written.
std::string StoreList(const std::string& name, const std::string& bytes)
{
    // The folders on the way, made with the C library: std::filesystem's would add kilobytes to the module.
    for (std::size_t slash = name.find('/', 1); slash != std::string::npos; slash = name.find('/', slash + 1)) {
        mkdir(name.substr(0, slash).c_str(), 0700);
    }
    std::FILE* out = std::fopen(name.c_str(), "wb");
    const bool written = out != nullptr && std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    if ((out != nullptr && std::fclose(out) != 0) || !written) {
        return "the item file could not be kept in memory: " + name;
    }
    return {};
}

// Forgets the list file at name, so that the core finds it missing.
void RemoveList(const std::string& name)
{
    std::remove(name.c_str());
}

val PixelBox(layout::Rect twips, int tabIndex)
{
    const layout::Rect pixels = layout::ToPixels(twips);
    val box = val::object();
    box.set("left", pixels.left);
    box.set("top", pixels.top);
    box.set("width", pixels.width);
    box.set("height", pixels.height);
    box.set("tabIndex", tabIndex);
    return box;
}

val Colour(layout::Rgb rgb)
{
    val channels = val::array();
    for (const int channel : {rgb.red, rgb.green, rgb.blue}) {
        channels.call<void>("push", channel);
    }
    return channels;
}

val CssFont(const layout::Font& font)
{
    val css = val::object();
    css.set("family", std::string(font.family));
    css.set("points", font.points);
    css.set("weight", font.weight);
    return css;
}

// The layout of frontend/window_layout.h in CSS pixels, as one object for the page.
val Layout()
{
    val items = val::array();
    for (Index index = 1; index <= ItemCount; ++index) {
        items.call<void>("push", PixelBox(layout::Command1(index), layout::Command1TabIndex(index)));
    }
    val colours = val::object();
    colours.set("form-background", Colour(layout::kFormBackground));
    colours.set("text1-background", Colour(layout::kText1Background));
    colours.set("text1-foreground", Colour(layout::kText1Foreground));
    colours.set("command1", Colour(layout::kCommand1Background));
    colours.set("command2", Colour(layout::kCommand2Background));
    val fonts = val::object();
    fonts.set("text1", CssFont(layout::kText1Font));
    fonts.set("command1", CssFont(layout::kCommand1Font));
    fonts.set("command2", CssFont(layout::kCommand2Font));
    fonts.set("fallbackFamily", std::string(layout::kFallbackFontFamily));

    val result = val::object();
    result.set("caption", std::string(layout::kWindowCaption));
    result.set("resetCaption", std::string(layout::kResetCaption));
    result.set("client", PixelBox(layout::kClient, -1));
    result.set("text1", PixelBox(layout::kText1, layout::kText1TabIndex));
    result.set("command2", PixelBox(layout::kCommand2, layout::kCommand2TabIndex));
    result.set("command1", items);
    result.set("colours", colours);
    result.set("fonts", fonts);
    return result;
}

// The cue files, and the tone a cue plays when its file cannot be.
val Sounds()
{
    val files = val::array();
    for (const SoundCue cue : {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn}) {
        files.call<void>("push", std::string(CueFileName(cue)));
    }
    val tone = val::object();
    tone.set("hertz", kDefaultToneHertz);
    tone.set("milliseconds", kDefaultToneMilliseconds);
    tone.set("sampleRate", kDefaultToneSampleRate);
    val result = val::object();
    result.set("files", files);
    result.set("defaultTone", tone);
    return result;
}

}  // namespace

EMSCRIPTEN_BINDINGS(tessary)
{
    using namespace emscripten;
    class_<GameView>("GameView").allow_subclass<GameViewWrapper>("GameViewWrapper");
    class_<CuePlayer>("CuePlayer").allow_subclass<CuePlayerWrapper>("CuePlayerWrapper");
    class_<PageGame>("PageGame")
        .constructor<GameView&, CuePlayer&, const std::string&>()
        .function("startGame", &PageGame::StartGame)
        .function("judgeClick", &PageGame::JudgeClick)
        .function("resetGame", &PageGame::ResetGame);
    function("storeList", &StoreList);
    function("removeList", &RemoveList);
    function("layout", &Layout);
    function("sounds", &Sounds);
}

}  // namespace tessary
