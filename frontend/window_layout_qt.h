// The shared layout in Qt's terms: rectangles in device-independent pixels, colours as QColor.
#pragma once

#include <QColor>
#include <QRect>

#include "frontend/window_layout.h"

namespace tessary::layout {

// Qt places widgets in device-independent pixels, so a high-DPI display scales the whole window alike.
inline QRect PixelRect(Rect twips)
{
    const Rect pixels = ToPixels(twips);
    return {pixels.left, pixels.top, pixels.width, pixels.height};
}

inline QColor ToColor(Rgb rgb) { return {rgb.red, rgb.green, rgb.blue}; }

}  // namespace tessary::layout
