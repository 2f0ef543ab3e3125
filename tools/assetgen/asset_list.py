"""The picture and sound lists, read as text from assets/include/AssetList.h, the one place they are kept (the game
builds its indices and its built-in copies from the same lines). Each list: [(index, name, file)] in index order."""

import os
import re

LIST_HEADER = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets", "include", "AssetList.h")
ENTRY = re.compile(r'X\((\d+),\s*(\w+),\s*"([^"]+)"\)')


def read(macro, path=LIST_HEADER):
    with open(path, encoding="utf-8") as f:
        text = f.read()
    # The macro's body: its own line and every continued line after it.
    body = re.search(r"^#define %s\(X\)((?:.*\\\n)*.*)" % macro, text, re.MULTILINE)
    if body is None:
        raise ValueError("%s: no list %s" % (path, macro))
    entries = [(int(index), name, file) for index, name, file in ENTRY.findall(body.group(1))]
    if [index for index, _, _ in entries] != list(range(len(entries))):
        raise ValueError("%s: the indices of %s are not 0, 1, 2, ... in order" % (path, macro))
    return entries


def pictures():
    return read("BRIKKON_PICTURE_LIST")


def sounds():
    return read("BRIKKON_SOUND_LIST")


def recipes_for(entries, recipes, kind):
    """The recipe of each entry, in list order; a listed name without a recipe, or a recipe for a name no longer
    listed, is an error rather than a silently missing or stale file."""
    names = [name for _, name, _ in entries]
    missing = [name for name in names if name not in recipes]
    unlisted = sorted(set(recipes) - set(names))
    if missing or unlisted:
        raise ValueError("%s: no recipe for %s; recipe but not listed: %s" % (kind, missing, unlisted))
    return [recipes[name] for name in names]
