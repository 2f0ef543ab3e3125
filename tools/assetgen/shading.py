"""Colour mixing and the bevelled border shared by the blocks, the banner and the buttons."""


def mix(colour, target, percent):
    """colour moved percent of the way toward target, rounded half up, channel by channel."""
    return tuple((c * (100 - percent) + t * percent + 50) // 100 for c, t in zip(colour, target))


def bevel_part(x, y, width, height, near, far):
    """Which part of a bevelled rectangle pixel (x, y) lies in.

    near: bevel width along the top and left edges, far: along the bottom and right edges.
    Returns ("face", 0), or ("light", ring) for the top/left border, or ("dark", ring) for the bottom/right border,
    ring 0 being the outermost. The top-right and bottom-left corners are split along their diagonals."""
    top, left, bottom, right = y, x, height - 1 - y, width - 1 - x
    candidates = []
    if top < near:
        candidates.append((top, "light"))
    if left < near:
        candidates.append((left, "light"))
    if bottom < far:
        candidates.append((bottom, "dark"))
    if right < far:
        candidates.append((right, "dark"))
    if not candidates:
        return ("face", 0)
    ring, side = min(candidates, key=lambda c: (c[0], c[1] != "light"))
    return (side, ring)
