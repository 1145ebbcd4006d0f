#!/usr/bin/env python3
"""Real window, fresh HOME, an image folder holding case twins (IMG_1.JPG and
img_1.jpg) and IMG_2.JPG, a RAW folder holding only img_2.ARW: each twin
shows its own picture and "j" sets each aside by its own name; the RAW-only
shot img_2 previews nothing and "j" on it leaves IMG_2.JPG, another shot's
file, where it is.

usage: case_twins_test.py <application> <screenshot folder>
"""

import os
import sys
import time

from culling_test import PREVIEW, wait_for_screen
from e2e_lib import TestFailure, run_scenario, shown_colour, solid_picture, wait_for, wait_for_page

RED, BLUE, GREEN = (200, 20, 20), (20, 20, 150), (0, 150, 0)
COLOURS = [RED, BLUE, GREEN]


def scenario(s):
    s.start_display()
    img, raw = os.path.join(s.tmp, "JPG"), os.path.join(s.tmp, "RAW")
    os.makedirs(img)
    os.makedirs(raw)
    for name, colour in (("IMG_1.JPG", RED), ("img_1.jpg", BLUE), ("IMG_2.JPG", GREEN)):
        solid_picture(os.path.join(img, name), colour)
    with open(os.path.join(raw, "img_2.ARW"), "wb") as f:
        f.write(b"II*\0raw")
    s.start_app()
    image_button, raw_button = wait_for_page(s)
    s.pick_folder(image_button, img)
    s.pick_folder(raw_button, raw)

    def screen(what, rows, index, colour):
        wait_for_screen(s, what, rows, index, lambda shown: shown == colour, COLOURS)

    def in_del():
        d = os.path.join(img, ".del")
        return sorted(os.listdir(d)) if os.path.isdir(d) else []

    # Image shots first in name order (IMG_1, img_1, IMG_2), then the RAW-only img_2.
    screen("IMG_1 current", 4, 0, RED)
    s.key("Down")
    screen("img_1 current", 4, 1, BLUE)
    s.key("Up")
    screen("IMG_1 again", 4, 0, RED)
    s.key("j")
    wait_for("IMG_1.JPG set aside", lambda: in_del() == ["IMG_1.jpg"])
    screen("img_1 in its place", 3, 0, BLUE)
    s.key("j")
    wait_for("img_1.jpg set aside", lambda: in_del() == ["IMG_1.jpg", "img_1.jpg"])
    screen("IMG_2 in its place", 2, 0, GREEN)
    s.key("Down")
    screen("img_2 previews nothing", 2, 1, None)
    time.sleep(1.5)
    if shown_colour(s.screenshot(), PREVIEW, COLOURS) is not None:
        raise TestFailure("the RAW-only img_2 shows a picture of another shot")
    s.key("j")
    time.sleep(1.5)
    if in_del() != ["IMG_1.jpg", "img_1.jpg"] or not os.path.exists(os.path.join(img, "IMG_2.JPG")):
        raise TestFailure(f"j on the RAW-only img_2 moved another shot's file: {in_del()}")
    s.close_and_expect_clean_exit()
    print("each twin set aside by its own name; the RAW-only img_2 left IMG_2.JPG alone")


if __name__ == "__main__":
    sys.exit(run_scenario("case_twins", scenario))
