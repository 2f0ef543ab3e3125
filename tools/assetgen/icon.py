"""The program icon: a loose heap of block squares on a transparent background, 32 x 32 in 16 colours.

Written four ways: a 4-bit icon file with its transparency mask, a PNG for the desktop's icon theme, raw RGBA
rows (top to bottom) that the program hands to the window as its icon, and the Windows program's icon file,
which holds the 16-colour picture beside the same heap drawn again at 16, 32, 48 and 256 pixels in full colour
(with an alpha channel) for the taskbar, the file manager and high-density monitors."""

import struct
import zlib

SIZE = 32
SQUARE = 8  # a square is 8 x 8: a one-pixel darker border round a 6 x 6 light fill

# Palette entry 0 is the transparent background (black under the mask); then light fill and border per colour.
PALETTE = [
    (0, 0, 0),
    (128, 255, 255), (0, 128, 160),     # cyan
    (255, 96, 96), (160, 0, 0),         # red
    (96, 255, 96), (0, 128, 0),         # green
    (255, 112, 255), (144, 0, 144),     # magenta
    (48, 192, 192), (0, 80, 96),        # teal
] + [(0, 0, 0)] * 5
CYAN, RED, GREEN, MAGENTA, TEAL = 1, 3, 5, 7, 9

# (left, top, colour) of each square, drawn in this order (later ones overlap earlier ones): the cyan L at the
# upper left, then the rest tumbled into a heap toward the lower right.
SQUARES = [
    (2, 1, CYAN), (2, 9, CYAN), (2, 17, CYAN), (10, 17, CYAN),
    (13, 6, RED), (21, 9, RED),
    (18, 17, GREEN), (24, 17, GREEN),
    (11, 24, MAGENTA), (19, 24, TEAL),
]


def pixels(size=SIZE):
    """Rows of palette indices, 0 where the background shows through, the heap drawn size pixels wide.

    At 32 every square is exactly the 8 x 8 of the artwork; at another size each square's edges are the
    artwork's scaled and rounded, so the squares keep their places and overlaps, and the border stays about an
    eighth of a square (never thinner than a pixel)."""
    grid = [[0] * size for _ in range(size)]
    border = max(1, round(size / SIZE))

    def at(v):
        return (v * size + SIZE // 2) // SIZE

    for left, top, colour in SQUARES:
        x0, y0, x1, y1 = at(left), at(top), at(left + SQUARE), at(top + SQUARE)
        for y in range(y0, y1):
            for x in range(x0, x1):
                edge = y < y0 + border or y >= y1 - border or x < x0 + border or x >= x1 - border
                grid[y][x] = colour + 1 if edge else colour
    return grid


def ico(grid):
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in PALETTE)
    xor = b"".join(bytes(row[x] << 4 | row[x + 1] for x in range(0, SIZE, 2)) for row in reversed(grid))
    mask = b""
    for row in reversed(grid):
        bits = 0
        for x in range(SIZE):
            bits = bits << 1 | (1 if row[x] == 0 else 0)
        mask += struct.pack(">I", bits)
    info = struct.pack("<IiiHHIIiiII", 40, SIZE, 2 * SIZE, 1, 4, 0, len(xor) + len(mask), 0, 0, 16, 0)
    image = info + colours + xor + mask
    directory = struct.pack("<HHH", 0, 1, 1) + struct.pack("<BBBBHHII", SIZE, SIZE, 16, 0, 1, 4, len(image), 22)
    return directory + image


def bgra_ico_image(grid):
    """One 32-bit icon image (a bitmap with alpha, bottom-up, and the AND mask the format still requires)."""
    size = len(grid)
    colour = b"".join(bytes(PALETTE[i][::-1]) + (b"\0" if i == 0 else b"\xff")
                      for row in reversed(grid) for i in row)
    stride = (size + 31) // 32 * 4
    mask = b""
    for row in reversed(grid):
        bits = 0
        for x in range(size):
            bits = bits << 1 | (1 if row[x] == 0 else 0)
        mask += (bits << (stride * 8 - size)).to_bytes(stride, "big")
    info = struct.pack("<IiiHHIIiiII", 40, size, 2 * size, 1, 32, 0, len(colour) + len(mask), 0, 0, 0, 0)
    return info + colour + mask


def windows_ico(grid):
    """The Windows program's icon: the 16-colour 32 x 32 picture first (what older desktops pick), then the
    full-colour sizes; the 256-pixel one as PNG, as the format allows from Windows Vista on."""
    images = [(SIZE, 16, 4, ico(grid)[22:])]
    for size in (16, 32, 48):
        images.append((size, 0, 32, bgra_ico_image(pixels(size))))
    images.append((256, 0, 32, png(rgba(pixels(256)), 256, 256)))
    directory = struct.pack("<HHH", 0, 1, len(images))
    offset = 6 + 16 * len(images)
    for size, colours, bits, image in images:
        directory += struct.pack("<BBBBHHII", size % 256, size % 256, colours, 0, 1, bits, len(image), offset)
        offset += len(image)
    return directory + b"".join(image for _, _, _, image in images)


def rgba(grid):
    return b"".join(bytes(PALETTE[i]) + (b"\0" if i == 0 else b"\xff") for row in grid for i in row)


def png(raw, width=SIZE, height=SIZE):
    def chunk(kind, body):
        return struct.pack(">I", len(body)) + kind + body + struct.pack(">I", zlib.crc32(kind + body))
    stride = width * 4
    scanlines = b"".join(b"\0" + raw[y * stride:(y + 1) * stride] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 6, 0, 0, 0))
            + chunk(b"IDAT", zlib.compress(scanlines, 9)) + chunk(b"IEND", b""))


def all_icon_files():
    """(file name, bytes) of the icon's four forms."""
    grid = pixels()
    raw = rgba(grid)
    return [("brikkon.ico", ico(grid)), ("brikkon-32.png", png(raw)), ("brikkon-32.rgba", raw),
            ("brikkon-windows.ico", windows_ico(grid))]
