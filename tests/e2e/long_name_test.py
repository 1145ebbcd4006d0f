#!/usr/bin/env python3
"""Real window, fresh HOME, shots whose file names are 200 bytes long (an
exported or stitched picture's name, one in a single word, one with spaces):
with such a shot current, the window looks as with an ordinary one. The three
move buttons stand where they stood, inside the window; the name bar ends
inside the window and shows the name on one line, cut with an ellipsis; every
row keeps its tags; the preview shows the picture; and the R button, clicked,
sets the long-named RAW file aside.

usage: long_name_test.py <application> <screenshot folder>
"""

import os
import sys

from culling_test import PREVIEW, PRIMARY, ROW_BORDER, SUCCESS, WARNING, near, read_list
from e2e_lib import TestFailure, run_scenario, shown_colour, solid_picture, wait_for, wait_for_page

NAME_BYTES = 200  # the file name with its extension
ORDINARY = ["DSC_0001", "DSC_0002", "DSC_0003"]


def long_name(words):
    """A base name that makes a NAME_BYTES-byte .jpg name, ending in a letter."""
    base = (words * NAME_BYTES)[:NAME_BYTES - len(".jpg")]
    return base[:-1] + "Z"


# In name order after the ordinary ones. Letters only at the end of the cut
# text, so that the ellipsis is the only short ink at the end of the line.
LONG = [long_name("Export for print "), long_name("StitchedPanorama")]
NAMES = ORDINARY + LONG
COLOURS = [(200, 20, 20), (20, 20, 150), (150, 0, 150), (110, 60, 0), (0, 110, 110)]

NAME_BAR = (281, 96, 498, 60)   # the name bar's background, inside the right column
BAR_BACKGROUND = (245, 247, 250)
COLUMN_BORDER_X = 789           # the right column's right border line
BUTTONS = {"J": PRIMARY, "R": SUCCESS, "A": WARNING}
BUTTON_AREA = (262, 420)        # left and top of the area searched for buttons


def make_folders(root):
    img, raw = os.path.join(root, "export", "jpg"), os.path.join(root, "export", "raw")
    os.makedirs(img)
    os.makedirs(raw)
    for name, colour in zip(NAMES, COLOURS):
        solid_picture(os.path.join(img, name + ".JPG"), colour)
    for name in ORDINARY[:2] + LONG:
        with open(os.path.join(raw, name + ".ARW"), "wb") as f:
            f.write(b"II*\0" + b"raw" * 32)
    return img, raw


def buttons(shot):
    """Each move button's box (x, y, w, h), found by its colour right of the
    list and below the preview, across the whole width of the screenshot."""
    x0, y0 = BUTTON_AREA
    area = (x0, y0, shot.width - x0, shot.height - y0)
    return {name: shot.box(area, colour, step=2) for name, colour in BUTTONS.items()}


def name_bar_ink(shot):
    """The columns of dark text in the name bar, as runs (x0, x1, top, bottom)."""
    x0, y0, w, h = NAME_BAR
    runs, run = [], None
    for x in range(x0, x0 + w):
        ys = [y for y in range(y0, y0 + h) if max(shot.pixel(x, y)) < 140]
        if ys and run and run[1] == x - 1:
            run = (run[0], x, min(run[2], ys[0]), max(run[3], ys[-1]))
        elif ys:
            if run:
                runs.append(run)
            run = (x, x, ys[0], ys[-1])
    if run:
        runs.append(run)
    return runs


def check_name_bar(shot, what):
    """The bar ends inside the window and holds one line of text that fills it
    and ends in three dots sitting on the baseline."""
    if not near(shot.pixel(COLUMN_BORDER_X, 120), ROW_BORDER, 4) or \
            not near(shot.pixel(NAME_BAR[0] + NAME_BAR[2] - 1, 100), BAR_BACKGROUND, 2):
        raise TestFailure(f"{what}: the right column does not end at x={COLUMN_BORDER_X} inside the window")
    runs = name_bar_ink(shot)
    if len(runs) < 10:
        raise TestFailure(f"{what}: no name in the name bar ({runs})")
    top, bottom = min(r[2] for r in runs), max(r[3] for r in runs)
    if bottom - top > 40:
        raise TestFailure(f"{what}: the name takes {bottom - top + 1} px of height, more than one line")
    right = runs[-1][1]
    if right < NAME_BAR[0] + NAME_BAR[2] - 60:
        raise TestFailure(f"{what}: the text ends at x={right}, short of the bar's end: not cut")
    dots, letters = runs[-3:], runs[:-3]
    letter_height = max(r[3] - r[2] for r in letters)
    for x0, x1, t, b in dots:
        if x1 - x0 > 8 or b - t > 8 or b < bottom - 8:
            raise TestFailure(f"{what}: the name does not end in an ellipsis (last ink runs {dots}, "
                              f"letters {letter_height + 1} px tall)")


def scenario(s):
    s.start_display()
    img, raw = make_folders(s.tmp)
    if any(len((n + ".JPG").encode()) != NAME_BYTES for n in LONG):
        raise TestFailure("test bug: the long names are not 200 bytes")
    s.start_app()
    image_button, raw_button = wait_for_page(s)
    s.pick_folder(image_button, img)
    s.pick_folder(raw_button, raw)
    # Image shots in name order; DSC_0003 has no RAW file, the rest have one.
    want_rows = [(i, True, name != "DSC_0003") for i, name in enumerate(NAMES)]

    def screen(index, label):
        last = {}

        def shown():
            shot = s.screenshot()
            rows = [(r[2], r[3], r[4]) for r in read_list(shot)]
            colour = shown_colour(shot, PREVIEW, COLOURS)
            last.update(rows=rows, colour=colour)
            want = [(i == index, jpg, raw) for i, jpg, raw in want_rows]
            return shot if rows == want and colour == COLOURS[index] else None
        try:
            shot = wait_for(f"the list and preview at {index}", shown, timeout=20)
        except TestFailure as e:
            raise TestFailure(f"{e}: rows (current, image tag, RAW tag) {last.get('rows')}, "
                              f"preview {last.get('colour')}, expected {COLOURS[index]}")
        s.screenshot(label)
        return shot

    ordinary = buttons(screen(0, "ordinary-name"))
    if not all(ordinary.values()):
        raise TestFailure(f"move buttons not found with an ordinary name: {ordinary}")
    def check_long(index):
        shot = screen(index, f"long-name-{index}")
        found = buttons(shot)
        for button, box in found.items():
            if box is None or box[0] + box[2] > s.size[0]:
                raise TestFailure(f"long name at {index}: the {button} button is not inside the window: {box}")
        if found != ordinary:
            raise TestFailure(f"long name at {index}: the buttons moved: {found}, with an ordinary name {ordinary}")
        check_name_bar(shot, f"long name at {index}")
        return found

    # Down to the last shot (the single-word name), then up to the one with spaces.
    for index in range(1, len(NAMES) - 1):
        s.key("Down")
        screen(index, f"at-{index}")
    s.key("Down")
    check_long(len(NAMES) - 1)
    s.key("Up")
    found = check_long(len(NAMES) - 2)

    # The R button works where it stands: the long-named RAW file is set aside.
    current = LONG[0]
    r = found["R"]
    s.click(r[0] + r[2] // 2, r[1] + r[3] // 2)
    moved = os.path.join(raw, ".del", current + ".arw")
    wait_for(f"{current[:20]}....arw in .del", lambda: os.path.exists(moved), timeout=15)
    if os.path.exists(os.path.join(raw, current + ".ARW")):
        raise TestFailure("the long-named RAW file is still in its folder")

    s.close_and_expect_clean_exit()
    print(f"200-byte names: buttons at {ordinary}, name bar cut with an ellipsis, tags in every row; "
          "R set the long-named RAW file aside")


if __name__ == "__main__":
    sys.exit(run_scenario("long_name", scenario))
