"""Caption and numeral masks: the typeface is drawn large by ImageMagick, then averaged down to the pixel grid
here, so that sizes and positions are ours to choose to the pixel."""

import subprocess

FONT = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf"
BIG = 240  # point size of the large drawing; one target pixel averages about 20 x 20 of its pixels


class Mask:
    """Grey levels 0..1, rows top to bottom."""

    def __init__(self, width, height, rows):
        self.width, self.height, self.rows = width, height, rows

    def ink_box(self):
        """(left, top, right, bottom), right and bottom exclusive, of every pixel with any ink."""
        ys = [y for y, row in enumerate(self.rows) if any(v > 0 for v in row)]
        xs = [x for x in range(self.width) if any(row[x] > 0 for row in self.rows)]
        return (xs[0], ys[0], xs[-1] + 1, ys[-1] + 1)

    def crop(self, box):
        left, top, right, bottom = box
        return Mask(right - left, bottom - top, [row[left:right] for row in self.rows[top:bottom]])


def draw_large(text):
    """The text in white on black at BIG points, as a mask the size of ImageMagick's label."""
    pgm = subprocess.run(["convert", "-background", "black", "-fill", "white", "-font", FONT,
                          "-pointsize", str(BIG), "label:" + text, "-depth", "8", "pgm:-"],
                         check=True, capture_output=True).stdout
    fields = pgm.split(maxsplit=4)
    assert fields[0] == b"P5" and fields[3] == b"255"
    width, height, data = int(fields[1]), int(fields[2]), fields[4]
    rows = [[data[y * width + x] / 255 for x in range(width)] for y in range(height)]
    return Mask(width, height, rows)


def _weights(source, target):
    """For each target cell, the (source index, share) pairs of an area average of source cells onto target cells."""
    scale = source / target
    result = []
    for t in range(target):
        start, end = t * scale, (t + 1) * scale
        pairs = []
        i = int(start)
        while i < end and i < source:
            share = min(end, i + 1) - max(start, i)
            if share > 1e-9:
                pairs.append((i, share / scale))
            i += 1
        result.append(pairs)
    return result


def shrink(mask, width, height):
    """The mask averaged down to width x height pixels (area average, so edges come out smoothed)."""
    across = _weights(mask.width, width)
    down = _weights(mask.height, height)
    narrow = [[sum(row[i] * w for i, w in pairs) for pairs in across] for row in mask.rows]
    return Mask(width, height, [[min(1.0, sum(narrow[i][x] * w for i, w in pairs)) for x in range(width)]
                                for pairs in down])
