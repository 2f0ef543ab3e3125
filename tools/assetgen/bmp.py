"""Writing Windows bitmap files: 4 and 8 bits per pixel with a palette, or 24 bits per pixel."""

import struct


def _file(width, height, bits, palette, rows):
    """Assembles a bottom-up BMP with a BITMAPINFOHEADER; rows are given top to bottom as bytes."""
    stride = (width * bits + 31) // 32 * 4
    pixels = b"".join(row.ljust(stride, b"\0") for row in reversed(rows))
    colours = b"".join(struct.pack("<BBBB", b, g, r, 0) for (r, g, b) in palette)
    offset = 14 + 40 + len(colours)
    header = struct.pack("<2sIHHI", b"BM", offset + len(pixels), 0, 0, offset)
    info = struct.pack("<IiiHHIIiiII", 40, width, height, 1, bits, 0, len(pixels),
                       2835, 2835, len(palette), len(palette))
    return header + info + colours + pixels


def indexed(width, height, bits, palette, pixels):
    """pixels: rows top to bottom of palette indices."""
    assert bits in (4, 8) and len(palette) <= (1 << bits)
    rows = []
    for row in pixels:
        assert len(row) == width and all(0 <= i < len(palette) for i in row)
        if bits == 8:
            rows.append(bytes(row))
        else:
            padded = list(row) + [0] * (width % 2)
            rows.append(bytes(padded[i] << 4 | padded[i + 1] for i in range(0, len(padded), 2)))
    assert len(rows) == height
    return _file(width, height, bits, palette, rows)


def truecolour(width, height, pixels):
    """pixels: rows top to bottom of (r, g, b)."""
    assert len(pixels) == height
    rows = []
    for row in pixels:
        assert len(row) == width
        rows.append(b"".join(struct.pack("<BBB", b, g, r) for (r, g, b) in row))
    return _file(width, height, 24, [], rows)
