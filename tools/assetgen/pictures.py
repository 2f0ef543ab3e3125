"""The pictures of the picture list (assets/include/AssetList.h), by name."""

import functools

from . import asset_list, bmp, text
from .shading import bevel_part, mix

WHITE, BLACK = (255, 255, 255), (0, 0, 0)

# The standard 16-colour palette, in its usual order.
STANDARD_16 = [
    (0, 0, 0), (128, 0, 0), (0, 128, 0), (128, 128, 0), (0, 0, 128), (128, 0, 128), (0, 128, 128), (192, 192, 192),
    (128, 128, 128), (255, 0, 0), (0, 255, 0), (255, 255, 0), (0, 0, 255), (255, 0, 255), (0, 255, 255),
    (255, 255, 255),
]

# How far (percent) each bevel ring of a block moves from the face colour toward its light or dark target,
# outermost ring first: the edge catches the most light, the border melts into the face inward.
BLOCK_LIGHT = [72, 60, 49, 39, 30, 21]
BLOCK_DARK = [66, 56, 47, 39, 31, 23, 15]

# Block kinds 1..7: face colour, light target, dark target, face width (the bevel takes the rest of the 30 pixels).
# Kind 6 is navy with a greyish bevel, so its targets are greys rather than white and black.
BLOCKS = [
    ((255, 0, 0), WHITE, BLACK, 17),
    ((255, 255, 0), WHITE, BLACK, 18),
    ((0, 255, 0), WHITE, BLACK, 17),
    ((0, 255, 255), WHITE, BLACK, 17),
    ((255, 0, 255), WHITE, BLACK, 17),
    ((0, 0, 132), (216, 216, 224), (40, 40, 48), 17),
    ((0, 132, 132), WHITE, BLACK, 17),
]

BLOCK_SIZE = 30


def background():
    """Solid blue: one tile stretched over the whole well."""
    blue = STANDARD_16.index((0, 0, 255))
    return bmp.indexed(15, 15, 4, STANDARD_16, [[blue] * 15 for _ in range(15)])


def block_palette(kind):
    """The block's palette: the face, then the light rings outermost first, then the dark rings outermost first."""
    face, light, dark, face_width = BLOCKS[kind - 1]
    near = (BLOCK_SIZE - face_width) // 2
    far = BLOCK_SIZE - face_width - near
    return ([face] + [mix(face, light, p) for p in BLOCK_LIGHT[:near]]
            + [mix(face, dark, p) for p in BLOCK_DARK[:far]]), near, far


def block(kind):
    palette, near, far = block_palette(kind)
    pixels = []
    for y in range(BLOCK_SIZE):
        row = []
        for x in range(BLOCK_SIZE):
            side, ring = bevel_part(x, y, BLOCK_SIZE, BLOCK_SIZE, near, far)
            row.append(0 if side == "face" else 1 + ring if side == "light" else 1 + near + ring)
        pixels.append(row)
    return bmp.indexed(BLOCK_SIZE, BLOCK_SIZE, 8, palette, pixels)


DIGIT_INK = (255, 64, 64)
DIGIT_WIDTH, DIGIT_HEIGHT = 12, 17
DIGIT_BOX = (1, 1, 11, 16)  # where the tallest numeral's ink goes: one blank row above and below, a column aside


def digits():
    """The ten numerals, all scaled by the same factors and sharing one baseline."""
    large = [text.draw_large(str(d)) for d in range(10)]
    boxes = [m.ink_box() for m in large]
    top, bottom = min(b[1] for b in boxes), max(b[3] for b in boxes)
    widest = max(b[2] - b[0] for b in boxes)
    left, box_top, right, box_bottom = DIGIT_BOX
    scale_y = (box_bottom - box_top) / (bottom - top)
    scale_x = (right - left) / widest
    pictures = []
    for mask, box in zip(large, boxes):
        # The numeral's own width at the common scale, centred; its vertical extent taken from the common box.
        ink_width = max(1, round((box[2] - box[0]) * scale_x))
        centre = (box[0] + box[2]) / 2
        half = ink_width / scale_x / 2
        source = (round(centre - half), top, round(centre + half), bottom)
        small = text.shrink(mask.crop(source), ink_width, box_bottom - box_top)
        x0 = (DIGIT_WIDTH - ink_width) // 2
        rows = []
        for y in range(DIGIT_HEIGHT):
            row = []
            for x in range(DIGIT_WIDTH):
                a = 0.0
                if box_top <= y < box_bottom and x0 <= x < x0 + ink_width:
                    a = small.rows[y - box_top][x - x0]
                row.append(tuple(round(c * a) for c in DIGIT_INK))
            rows.append(row)
        pictures.append(bmp.truecolour(DIGIT_WIDTH, DIGIT_HEIGHT, rows))
    return pictures


PANEL_FACE = (255, 64, 255)
# Percent toward white (light rings) or black (dark rings), outermost ring first and innermost last; the rings
# between are spaced evenly, so a wide and a narrow bevel share the same look.
PANEL_LIGHT = (72, 24)
PANEL_DARK = (62, 20)


def ring_percents(ends, count):
    outer, inner = ends
    return [outer if count == 1 else round(outer + (inner - outer) * i / (count - 1)) for i in range(count)]


def panel(width, height, bevel, caption, cap_height, pressed, shift=(0, 0), max_text_width=None):
    """A magenta panel with a bevel and a black caption centred on its face (moved by shift when pressed)."""
    light = [mix(PANEL_FACE, WHITE, p) for p in ring_percents(PANEL_LIGHT, bevel)]
    dark = [mix(PANEL_FACE, BLACK, p) for p in ring_percents(PANEL_DARK, bevel)]
    pixels = []
    for y in range(height):
        row = []
        for x in range(width):
            side, ring = bevel_part(x, y, width, height, bevel, bevel)
            if side == "face":
                row.append(PANEL_FACE)
            else:
                raised = (side == "light") != pressed
                row.append((light if raised else dark)[ring])
        pixels.append(row)

    large = text.draw_large(caption)
    mask = large.crop(large.ink_box())
    scale = cap_height / mask.height
    ink_width = round(mask.width * scale)
    if max_text_width and ink_width > max_text_width:
        ink_width = max_text_width
    small = text.shrink(mask, ink_width, cap_height)
    x0 = (width - ink_width) // 2 + shift[0]
    y0 = (height - cap_height) // 2 + shift[1]
    for y in range(cap_height):
        for x in range(ink_width):
            a = small.rows[y][x]
            r, g, b = pixels[y0 + y][x0 + x]
            pixels[y0 + y][x0 + x] = (round(r * (1 - a)), round(g * (1 - a)), round(b * (1 - a)))
    return bmp.truecolour(width, height, pixels)


BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_BEVEL, BUTTON_CAP = 115, 23, 4, 9
PRESSED_SHIFT = (3, 2)


def button(caption, pressed=False):
    return panel(BUTTON_WIDTH, BUTTON_HEIGHT, BUTTON_BEVEL, caption, BUTTON_CAP, pressed,
                 PRESSED_SHIFT if pressed else (0, -1), BUTTON_WIDTH - 2 * BUTTON_BEVEL - 6)


def game_over():
    return panel(230, 46, 6, "GAME OVER", 22, False, (0, 0), 230 - 12 - 16)


@functools.lru_cache(maxsize=None)
def shared_digits():
    """The ten numerals share one scale and baseline, so they are made together, once."""
    return digits()


def recipes():
    """How each picture of the list is made, by its name in the list."""
    made = {
        "imgBackground": background,
        "imgGameOver": game_over,
        "imgNewGame": lambda: button("NEW GAME"),
        "imgFullScreenOff": lambda: button("FULL SCREEN"),
        "imgExit": lambda: button("DO NOT USE"),
        "imgFullScreenOn": lambda: button("FULL SCREEN", pressed=True),
        "imgHighScoresOff": lambda: button("HIGH SCORES"),
        "imgHighScoresOn": lambda: button("HIGH SCORES", pressed=True),
        "imgSoundOff": lambda: button("SOUND"),
        "imgSoundOn": lambda: button("SOUND", pressed=True),
    }
    for kind in range(1, 8):
        made["imgBlock%d" % kind] = lambda kind=kind: block(kind)
    for digit in range(10):
        made["imgDigit%d" % digit] = lambda digit=digit: shared_digits()[digit]
    return made


def all_pictures():
    """(name, file, BMP file bytes) for every picture of the list, in index order."""
    entries = asset_list.pictures()
    return [(name, file, make()) for (_, name, file), make in
            zip(entries, asset_list.recipes_for(entries, recipes(), "pictures"))]
