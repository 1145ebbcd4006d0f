#!/usr/bin/env python3
"""Real window, fresh HOME, a camera's folders (upper-case names DSC_0001.JPG,
DSC_0001.ARW): "a" on a shot that has only its image file moves that file,
and its row and preview leave the list at once although the RAW move fails;
the next "j" then moves the image of the shot now at that position.

usage: image_only_move_test.py <application> <screenshot folder>
"""

import os
import sys

from culling_test import wait_for_screen
from e2e_lib import TestFailure, run_scenario, solid_picture, wait_for, wait_for_page

COLOURS = [(200, 20, 20), (20, 20, 150), (150, 0, 150), (110, 60, 0), (0, 110, 110), (240, 120, 180)]
IMAGES = [f"DSC_{i:04d}" for i in range(1, 7)]
PAIRED = IMAGES[:4]                 # DSC_0005 and DSC_0006 have no RAW file
RAW_ONLY = ["DSC_0007"]


def make_folders(root):
    img, raw = os.path.join(root, "DCIM", "JPG"), os.path.join(root, "DCIM", "RAW")
    os.makedirs(img)
    os.makedirs(raw)
    colour_of = {}
    for name, colour in zip(IMAGES, COLOURS):
        solid_picture(os.path.join(img, name + ".JPG"), colour)
        colour_of[colour] = name
    for name in PAIRED + RAW_ONLY:
        with open(os.path.join(raw, name + ".ARW"), "wb") as f:
            f.write(b"II*\0" + name.encode() * 64)
    return img, raw, colour_of


def set_aside(folder):
    """Base names in the folder's .del (moved files take the extension as the
    page writes it, in lower case)."""
    d = os.path.join(folder, ".del")
    return sorted(n.rsplit(".", 1)[0] for n in os.listdir(d)) if os.path.isdir(d) else []


def scenario(s):
    s.start_display()
    img, raw, colour_of = make_folders(s.tmp)
    s.start_app()
    image_button, raw_button = wait_for_page(s)
    s.pick_folder(image_button, img)
    s.pick_folder(raw_button, raw)

    def screen(what, rows, index, want):
        return wait_for_screen(s, what, rows, index, want, COLOURS)

    shots = len(IMAGES) + len(RAW_ONLY)
    colour = screen("folders chosen", shots, 0, lambda c: c is not None)
    # Down to the first shot whose image has no RAW file beside it.
    index = 0
    while colour_of[colour] in PAIRED:
        s.key("Down")
        index += 1
        colour = screen(f"at {index}", shots, index, lambda c: c is not None)
    image_only = colour_of[colour]

    s.key("a")
    wait_for(f"{image_only}.JPG in .del", lambda: set_aside(img) == [image_only])
    # The RAW move failed (there is no such file); its folder is untouched.
    if set_aside(raw) or len(os.listdir(raw)) != len(PAIRED + RAW_ONLY):
        raise TestFailure(f"the RAW folder changed: {sorted(os.listdir(raw))}")
    # The row and its picture go; the same position shows the next image shot.
    colour = screen("after a", shots - 1, index, lambda c: c is not None and c != COLOURS[IMAGES.index(image_only)])
    following = colour_of[colour]

    s.key("j")
    wait_for(f"{following}.JPG in .del", lambda: set_aside(img) == sorted([image_only, following]))
    # A shot that keeps its RAW file stays listed, among the RAW-only ones.
    rows = shots - 1 if following in PAIRED else shots - 2
    screen("after j", rows, index, lambda c: c != COLOURS[IMAGES.index(following)])

    s.close_and_expect_clean_exit()
    print(f'"a" set aside {image_only}.JPG and its row left; "j" then set aside {following}.JPG')


if __name__ == "__main__":
    sys.exit(run_scenario("image_only_move", scenario))
