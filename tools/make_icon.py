#!/usr/bin/env python3
"""Draws the game's icon: a miniature of its window, a yellow board with the blue record box, the
red reset bar and a grid of green item buttons, one of them already picked.

Writes tessary-16.png, tessary-32.png, tessary-48.png, tessary-192.png and tessary-512.png (the
last two for the web page's manifest), tessary-16.bmp and tessary-32.bmp (the Linux window's, which
Qt reads without an image library), tessary.ico (16 and 32 pixels, 16 colours) and tessary.svg into
assets/icon/. The output is committed; run this again after changing it:
    python3 tools/make_icon.py
"""
import pathlib
import struct
import zlib

# The sixteen colours of the classic 4-bit palette.
PALETTE = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128),
    (192, 192, 192), (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255),
    (255, 0, 255), (0, 255, 255), (255, 255, 255),
]
BLACK, GREEN_DARK, NAVY, SILVER, GRAY, RED, LIME, YELLOW, BLUE, AQUA, WHITE = 0, 2, 4, 7, 8, 9, 10, 11, 12, 14, 15

def board(unit, record, reset, buttons):
    """The window in miniature on a square of unit pixels: rectangles (left, top, right, bottom,
    colour) drawn in order. buttons is (columns, rows, left, top, width, height)."""
    shapes = [
        (0, 0, unit, unit, BLACK),       # frame
        (1, 1, unit - 1, unit - 1, YELLOW),
        record[0] + (NAVY,),             # record box with its border and a line of text
        record[1] + (BLUE,),
        record[2] + (AQUA,),
        reset + (RED,),
    ]
    columns, rows, left0, top0, width, height = buttons
    for row in range(rows):
        for column in range(columns):
            left, top = left0 + column * width, top0 + row * height
            picked = (row, column) == (0, 1)
            shapes.append((left, top, left + width - 1, top + height - 1, GRAY if picked else GREEN_DARK))
            shapes.append((left, top, left + width - 2, top + height - 2, SILVER if picked else LIME))
    return shapes


# Drawn twice, since at 16 pixels every pixel has to be placed by hand to stay legible.
SHAPES_16 = board(16, ((2, 2, 14, 6), (3, 3, 13, 5), (4, 3, 8, 4)), (5, 7, 11, 8), (3, 2, 2, 9, 4, 3))
SHAPES_32 = board(32, ((3, 3, 29, 10), (4, 4, 28, 9), (6, 5, 16, 7)), (11, 11, 21, 13), (3, 4, 3, 15, 9, 4))


def raster(size):
    """Pixels as palette indices, each drawing scaled by whole pixels only, to stay crisp."""
    shapes, unit = (SHAPES_32, 32) if size % 32 == 0 else (SHAPES_16, 16)
    scale = size // unit
    pixels = [[BLACK] * size for _ in range(size)]
    for left, top, right, bottom, colour in shapes:
        for y in range(top * scale, bottom * scale):
            for x in range(left * scale, right * scale):
                pixels[y][x] = colour
    return pixels


def png(pixels):
    size = len(pixels)
    raw = b"".join(b"\x00" + bytes(row) for row in pixels)

    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))

    return (b"\x89PNG\r\n\x1a\n"
            + chunk(b"IHDR", struct.pack(">IIBBBBB", size, size, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", b"".join(bytes(c) for c in PALETTE))
            + chunk(b"IDAT", zlib.compress(raw, 9))
            + chunk(b"IEND", b""))


PALETTE_BGRX = b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)


def rows_4bit(pixels):
    """The pixels as a 4-bit bitmap stores them: bottom row first, each row padded to 4 bytes."""
    size = len(pixels)
    stride = ((size * 4 + 31) // 32) * 4
    return b"".join(bytes((row[x] << 4) | row[x + 1] for x in range(0, size, 2)).ljust(stride, b"\x00")
                    for row in reversed(pixels))


def bmp(pixels):
    size = len(pixels)
    rows = rows_4bit(pixels)
    header = struct.pack("<IiiHHIIiiII", 40, size, size, 1, 4, 0, len(rows), 2835, 2835, 16, 0)
    offset = 14 + len(header) + len(PALETTE_BGRX)
    return b"BM" + struct.pack("<IHHI", offset + len(rows), 0, 0, offset) + header + PALETTE_BGRX + rows


def ico(images):
    """An icon file of 4-bit images, each a bottom-up bitmap with an all-opaque mask."""
    entries, blobs = [], []
    offset = 6 + 16 * len(images)
    for pixels in images:
        size = len(pixels)
        xor = rows_4bit(pixels)
        and_stride = ((size + 31) // 32) * 4
        header = struct.pack("<IiiHHIIiiII", 40, size, size * 2, 1, 4, 0,
                             len(xor) + and_stride * size, 0, 0, 16, 0)
        mask = b"\x00" * (and_stride * size)
        blob = header + PALETTE_BGRX + xor + mask
        entries.append(struct.pack("<BBBBHHII", size, size, 16, 0, 1, 4, len(blob), offset))
        blobs.append(blob)
        offset += len(blob)
    return struct.pack("<HHH", 0, 1, len(images)) + b"".join(entries) + b"".join(blobs)


def svg():
    rects = "\n".join(
        f'  <rect x="{l}" y="{t}" width="{r - l}" height="{b - t}" fill="#{"%02x%02x%02x" % PALETTE[c]}"/>'
        for l, t, r, b, c in SHAPES_32)
    return (f'<svg xmlns="http://www.w3.org/2000/svg" width="32" height="32" viewBox="0 0 32 32" '
            f'shape-rendering="crispEdges">\n{rects}\n</svg>\n')


def main():
    out = pathlib.Path(__file__).resolve().parent.parent / "assets" / "icon"
    out.mkdir(parents=True, exist_ok=True)
    for size in (16, 32, 48, 192, 512):
        (out / f"tessary-{size}.png").write_bytes(png(raster(size)))
    for size in (16, 32):
        (out / f"tessary-{size}.bmp").write_bytes(bmp(raster(size)))
    (out / "tessary.ico").write_bytes(ico([raster(32), raster(16)]))
    (out / "tessary.svg").write_text(svg())


if __name__ == "__main__":
    main()
