#!/usr/bin/env python3
"""Makes every picture, sound and icon file of the game into assets/ (or the folder given).

Deterministic: the same inputs (this code, the DejaVu Sans Bold typeface, ImageMagick for drawing text large)
give the same files byte for byte, so running it again changes nothing unless the artwork was changed here.
Usage: tools/make_assets.py [assets folder]"""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from assetgen import icon, pictures, sounds  # noqa: E402


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    with open(path, "wb") as f:
        f.write(data)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(os.path.abspath(__file__)), "..",
                                                              "assets")
    # The files are the ones the lists in assets/include/AssetList.h name.
    for _, file, data in pictures.all_pictures():
        write(os.path.join(root, "pictures", file), data)
    for _, file, data, _ in sounds.all_sounds():
        write(os.path.join(root, "sounds", file), data)
    for name, data in icon.all_icon_files():
        write(os.path.join(root, "icon", name), data)


if __name__ == "__main__":
    main()
