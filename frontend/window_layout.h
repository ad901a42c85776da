// The window's layout, colours, fonts and texts, shared by every front end. Measures are in twips
// (15 to a pixel at 96 dots per inch), as the layout was drawn.
#pragma once

#include <cstdint>

#include "core/game_types.h"

namespace tessary::layout {

inline constexpr int kTwipsPerPixel = 15;

struct Rect {
    int left;
    int top;
    int width;
    int height;
    friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

// Rounded to the nearest pixel: an item button's 1225 twips make 82 pixels.
constexpr int ToPixels(int twips) { return (twips + kTwipsPerPixel / 2) / kTwipsPerPixel; }

constexpr Rect ToPixels(Rect twips)
{
    return {ToPixels(twips.left), ToPixels(twips.top), ToPixels(twips.width), ToPixels(twips.height)};
}

struct Rgb {
    std::uint8_t red;
    std::uint8_t green;
    std::uint8_t blue;
};

struct Font {
    const char* family;
    double points;
    int weight;  // 400 regular, 700 bold
};

inline constexpr const char* kWindowCaption = "Tessary - Varrow";
inline constexpr const char* kResetCaption = "Reset Game";
inline constexpr const char* kVersion = "1.00";

// The client area, then each control. Text1 is the record box, Command2 the reset button and
// Command1(i) the item buttons; the tab order is Text1, items 1..66, Command2.
inline constexpr Rect kClient{0, 0, 7515, 5055};
inline constexpr Rect kText1{120, 120, 7215, 1695};
inline constexpr Rect kCommand2{2640, 1920, 2175, 255};
inline constexpr int kColumns = 6;

constexpr Rect Command1(Index index)
{
    return {120 + 1200 * ((index - 1) % kColumns), 2280 + 240 * ((index - 1) / kColumns), 1225, 255};
}

inline constexpr int kText1TabIndex = 0;
constexpr int Command1TabIndex(Index index) { return index; }
inline constexpr int kCommand2TabIndex = ItemCount + 1;

inline constexpr Rgb kFormBackground{255, 255, 0};
inline constexpr Rgb kText1Background{128, 128, 255};
inline constexpr Rgb kText1Foreground{192, 255, 255};
inline constexpr Rgb kCommand2Background{255, 0, 0};
inline constexpr Rgb kCommand1Background{0, 255, 0};

inline constexpr Font kText1Font{"Arial Narrow", 8.25, 400};
inline constexpr Font kCommand1Font{"Arial Narrow", 8.25, 400};
inline constexpr Font kCommand2Font{"Arial Narrow", 9.0, 700};
// Metric-compatible with Arial Narrow, for Linux systems without it.
inline constexpr const char* kFallbackFontFamily = "Liberation Sans Narrow";
// Every Windows has Arial, but not Arial Narrow, whose letters are Arial's at 82% of their width.
// Without it the Windows window draws Arial narrowed so, rather than a face of wider letters.
inline constexpr const char* kNarrowedFontFamily = "Arial";
inline constexpr double kNarrowedWidth = 0.82;

}  // namespace tessary::layout
