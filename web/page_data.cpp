// The page's data, printed as JSON for the build to write into index.html: the layout of
// frontend/window_layout.h in CSS pixels, the cue files with the tone a cue plays when its file
// cannot be, and the kinds of an unavailable list. The page has it as soon as its HTML is read,
// so it builds its window while the core is still on its way.
#include <cstdio>
#include <string>
#include <string_view>

#include "core/list_source.h"
#include "frontend/sound_cues.h"
#include "frontend/window_layout.h"

namespace tessary {
namespace {

std::string Quoted(std::string_view text)
{
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"' || c == '\\') {
            quoted += '\\';
        }
        // The data stands inside a script element of the page, which no "</" may end early.
        if (c == '<') {
            quoted += "\\u003c";
            continue;
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string Number(double number)
{
    char text[32];
    std::snprintf(text, sizeof text, "%g", number);
    return text;
}

std::string Box(layout::Rect twips, int tabIndex)
{
    const layout::Rect pixels = layout::ToPixels(twips);
    return "{\"left\":" + Number(pixels.left) + ",\"top\":" + Number(pixels.top) + ",\"width\":" +
           Number(pixels.width) + ",\"height\":" + Number(pixels.height) + ",\"tabIndex\":" + Number(tabIndex) + "}";
}

std::string Colour(layout::Rgb rgb)
{
    return "[" + Number(rgb.red) + "," + Number(rgb.green) + "," + Number(rgb.blue) + "]";
}

std::string CssFont(const layout::Font& font)
{
    return "{\"family\":" + Quoted(font.family) + ",\"points\":" + Number(font.points) + ",\"weight\":" +
           Number(font.weight) + "}";
}

// The layout of frontend/window_layout.h in CSS pixels, the cue files with the tone a cue plays
// when its file cannot be, and the kinds of an unavailable list.
std::string PageJson()
{
    std::string items;
    for (Index index = 1; index <= ItemCount; ++index) {
        items += (index > 1 ? "," : "") + Box(layout::Command1(index), layout::Command1TabIndex(index));
    }
    std::string files;
    for (const SoundCue cue : {SoundCue::Chime, SoundCue::Explode, SoundCue::Horn}) {
        files += (files.empty() ? "" : ",") + Quoted(CueFileName(cue));
    }
    return "{\"layout\":{\"caption\":" + Quoted(layout::kWindowCaption) +
           ",\"resetCaption\":" + Quoted(layout::kResetCaption) +
           ",\"client\":" + Box(layout::kClient, -1) +
           ",\"text1\":" + Box(layout::kText1, layout::kText1TabIndex) +
           ",\"command2\":" + Box(layout::kCommand2, layout::kCommand2TabIndex) +
           ",\"command1\":[" + items + "]" +
           ",\"colours\":{\"form-background\":" + Colour(layout::kFormBackground) +
           ",\"text1-background\":" + Colour(layout::kText1Background) +
           ",\"text1-foreground\":" + Colour(layout::kText1Foreground) +
           ",\"command1\":" + Colour(layout::kCommand1Background) +
           ",\"command2\":" + Colour(layout::kCommand2Background) + "}" +
           ",\"fonts\":{\"text1\":" + CssFont(layout::kText1Font) + ",\"command1\":" + CssFont(layout::kCommand1Font) +
           ",\"command2\":" + CssFont(layout::kCommand2Font) + ",\"fallbackFamily\":" + Quoted(layout::kFallbackFontFamily) +
           "}}" +
           ",\"sounds\":{\"files\":[" + files + "],\"defaultTone\":{\"hertz\":" + Number(kDefaultToneHertz) +
           ",\"milliseconds\":" + Number(kDefaultToneMilliseconds) + ",\"sampleRate\":" + Number(kDefaultToneSampleRate) +
           "}}" +
           ",\"unavailable\":{\"NotFound\":" + Number(int(ListUnavailable::NotFound)) +
           ",\"NotOpened\":" + Number(int(ListUnavailable::NotOpened)) +
           ",\"NotReadable\":" + Number(int(ListUnavailable::NotReadable)) +
           ",\"ServerStatus\":" + Number(int(ListUnavailable::ServerStatus)) +
           ",\"NoNetwork\":" + Number(int(ListUnavailable::NoNetwork)) + "}}";
}

}  // namespace
}  // namespace tessary

int main()
{
    return std::puts(tessary::PageJson().c_str()) < 0 ? 1 : 0;
}
