#!/usr/bin/env python3
"""Culls a folder of real files in the real window: picks both folders in the
GTK folder chooser, checks the list and the preview, moves files with "j",
"r", "a", the arrows, a row click and the three buttons, checks that the
context menu and F5 change nothing, and that closing the window exits 0 with
nothing on standard error. Every file is always either in place or in .del.

usage: culling_test.py <application> <screenshot folder>
"""

import os
import subprocess
import sys

from e2e_lib import TestFailure, run_scenario, shown_colour, wait_for

PRIMARY = (64, 158, 255)   # the library's primary button colour
SUCCESS = (103, 194, 58)
WARNING = (230, 162, 60)
CURRENT_ROW = (220, 244, 220)  # #a7e4a7 at alpha 0x66 over white

# Solid picture colours, far from the page's own colours.
COLOURS = [(200, 20, 20), (20, 20, 150), (150, 0, 150), (110, 60, 0),
           (0, 110, 110), (40, 40, 40), (240, 120, 180), (90, 140, 0)]
IMAGE_NAMES = [f"shot{i:02d}" for i in range(1, 9)]
RAW_NAMES = [f"shot{i:02d}" for i in (1, 2, 3, 4, 5, 6)] + ["rawonly09", "rawonly10"]

PREVIEW = (290, 190, 480, 290)  # inside the preview box of the 800x600 window
ROW_BORDER = (220, 223, 230)    # the library's border colour
LIST_COLUMN = 16                # x inside the rows, left of every name
ROW_EDGE = 11                   # x of a row's own left border
LIST_TOP, LIST_BOTTOM = 85, 413  # the list box's outer border lines
TAG_AREA = (150, 256)           # x range of the tags, right-aligned in a row


def make_files(root):
    img, raw = os.path.join(root, "photos", "jpg"), os.path.join(root, "photos", "raw")
    os.makedirs(img)
    os.makedirs(raw)
    colour_of = {}
    for name, colour in zip(IMAGE_NAMES, COLOURS):
        colour_of[name] = colour
        subprocess.run(["convert", "-size", "320x240", f"xc:rgb{colour}", "-quality", "95",
                        os.path.join(img, name + ".jpg")], check=True)
    for name in RAW_NAMES:
        with open(os.path.join(raw, name + ".arw"), "wb") as f:
            f.write(b"II*\0" + name.encode() * 64)  # a stand-in with a TIFF header, as ARW has
    # Noise the page must ignore: other extensions and a subfolder.
    open(os.path.join(img, "notes.txt"), "w").close()
    os.makedirs(os.path.join(img, "sub"))
    return img, raw, colour_of


def listing(folder, ext):
    """The names open_folder returns, in name order with upper and lower case
    alike, then by bytes (exact for the ASCII names made here)."""
    try:
        names = [n for n in os.listdir(folder) if n.lower().endswith("." + ext)]
    except FileNotFoundError:
        return []
    return sorted(names, key=lambda n: (n.upper(), n.encode()))


def pair(image_files, raw_files):
    shots = []
    for n in image_files:
        shots.append({"name": n.rsplit(".", 1)[0], "jpg": True, "raw": False})
    for n in raw_files:
        base = n.rsplit(".", 1)[0]
        hit = next((s for s in shots if s["name"] == base), None)
        if hit:
            hit["raw"] = True
        else:
            shots.append({"name": base, "jpg": False, "raw": True})
    return shots


def near(p, colour, tolerance):
    return all(abs(p[k] - colour[k]) <= tolerance for k in range(3))


def read_list(img):
    """The rows drawn in the list: (top, bottom, is_current, has_image_tag,
    has_raw_tag) each. A row is a run of 25 to 40 px between border lines in a
    column left of the names, with its own left border beside it (the blank
    rest of the box has none)."""
    rows, start = [], None
    for y in range(LIST_TOP, LIST_BOTTOM + 1):
        border = near(img.pixel(LIST_COLUMN, y), ROW_BORDER, 4)
        if not border and start is None:
            start = y
        elif border and start is not None:
            if 25 <= y - start <= 40 and near(img.pixel(ROW_EDGE, (start + y) // 2), ROW_BORDER, 4):
                rows.append((start, y - 1))
            start = None
    out = []
    for top, bottom in rows:
        current = near(img.pixel(LIST_COLUMN, (top + bottom) // 2), CURRENT_ROW, 6)
        xs = {"jpg": [], "raw": []}
        for y in range(top, bottom + 1):
            for x in range(*TAG_AREA):
                p = img.pixel(x, y)
                if near(p, PRIMARY, 40):
                    xs["jpg"].append(x)
                elif near(p, SUCCESS, 40):
                    xs["raw"].append(x)
        jpg, raw = len(xs["jpg"]) > 10, len(xs["raw"]) > 10
        if jpg and raw and min(xs["jpg"]) > min(xs["raw"]):
            jpg = "after the RAW tag"  # the image tag must come first
        out.append((top, bottom, current, jpg, raw))
    return out


def wait_for_screen(s, what, rows, index, want, colours, each=None):
    """Waits for `rows` rows with row `index` the one current and a preview
    (one of colours, or None) for which want(colour) holds; saves a
    screenshot named after what and returns the colour. each() runs before
    every look."""
    last = {}

    def check():
        if each:
            each()
        shot = s.screenshot()
        listed = read_list(shot)
        colour = shown_colour(shot, PREVIEW, colours)
        last.update(rows=len(listed), current=[i for i, r in enumerate(listed) if r[2]], colour=colour)
        return (colour,) if len(listed) == rows and last["current"] == [index] and want(colour) else None
    try:
        colour = wait_for(what, check, timeout=20)[0]
    except TestFailure as e:
        raise TestFailure(f"{e}: {last.get('rows')} rows, current {last.get('current')}, preview {last.get('colour')}")
    s.screenshot(what.replace(" ", "-"))
    return colour


def every_file(img, raw):
    out = set()
    for folder in (img, raw):
        for sub in ("", ".del"):
            d = os.path.join(folder, sub)
            if os.path.isdir(d):
                out |= {(folder, n) for n in os.listdir(d) if os.path.isfile(os.path.join(d, n))}
    return out


class Culling:
    def __init__(self, session, img, raw, colour_of):
        self.s, self.img, self.raw, self.colour_of = session, img, raw, colour_of
        self.index = 0
        self.moved = set()
        self.all_files = every_file(img, raw)
        # The preview follows the current name only when the name changes;
        # None until the first listing.
        self.preview_name = None
        self.preview_colour = None

    def shots(self):
        return pair(listing(self.img, "jpg"), listing(self.raw, "arw"))

    def check_nothing_lost(self):
        now = every_file(self.img, self.raw)
        if now != self.all_files:
            raise TestFailure(f"files lost or added: {sorted(self.all_files ^ now)}")

    def in_del(self, folder, name):
        return os.path.exists(os.path.join(folder, ".del", name))

    def current_name(self):
        shots = self.shots()
        return shots[self.index]["name"] if self.index < len(shots) else ""

    def expected_preview(self):
        """The colours the preview may show now: the page loads a new picture
        only when the current name changes, so after a move that keeps the
        name (the image of a paired shot that is then the first RAW-only one,
        or the RAW of a paired shot) the loaded picture stays."""
        name = self.current_name()
        if name != self.preview_name:
            self.preview_name = name
            # A picture set aside is not shown again, not even from memory.
            exists = os.path.exists(os.path.join(self.img, name + ".jpg"))
            self.preview_colour = self.colour_of[name] if exists else None
        return self.preview_colour

    def wait_screen(self, label):
        """Waits until the list shows one row per shot with the right tags and
        the current row marked, and the preview shows what it should."""
        want_preview = self.expected_preview()
        want_rows = [(i == self.index, s["jpg"], s["raw"]) for i, s in enumerate(self.shots())]
        last = {}

        def shown():
            img = self.s.screenshot()
            rows = [r[2:] for r in read_list(img)]
            colour = next((c for c in COLOURS if img.count(PREVIEW, c, tolerance=20, step=8) > 1000), None)
            last.update(rows=rows, colour=colour)
            if colour is None and any(img.count(PREVIEW, c, tolerance=20, step=8) > 50 for c in COLOURS):
                return None  # a picture still being drawn
            return img if rows == want_rows and colour == want_preview else None
        try:
            wait_for(f"the list and preview at position {self.index} ({label})", shown, timeout=20)
        except TestFailure as e:
            raise TestFailure(f"{e}: list rows (current, image tag, RAW tag) {last.get('rows')}, "
                              f"expected {want_rows}; preview colour {last.get('colour')}, "
                              f"expected {want_preview}")
        self.s.screenshot(label)

    def expect_move(self, label, action, image=False, raw=False):
        """Runs action on the current shot and waits for exactly the expected
        files to land in .del and for the list to be reloaded."""
        shot = self.shots()[self.index]
        if image and not shot["jpg"] or raw and not shot["raw"]:
            raise TestFailure(f"test bug: {label} on {shot}")
        targets = []
        if image:
            targets.append((self.img, shot["name"] + ".jpg"))
        if raw:
            targets.append((self.raw, shot["name"] + ".arw"))
        action()
        wait_for(f"{label}: {targets} in .del",
                 lambda: all(self.in_del(f, n) for f, n in targets), timeout=15)
        for f, n in targets:
            if os.path.exists(os.path.join(f, n)):
                raise TestFailure(f"{label}: {n} is still in {f}")
        self.moved |= set(targets)
        in_del = {(f, n) for f in (self.img, self.raw)
                  for n in (os.listdir(os.path.join(f, ".del")) if os.path.isdir(os.path.join(f, ".del")) else [])}
        if in_del != self.moved:
            raise TestFailure(f"{label}: .del holds {sorted(in_del)}, expected {sorted(self.moved)}")
        self.check_nothing_lost()
        self.wait_screen(label)

    def goto(self, want_index):
        while self.index != want_index:
            if self.index < want_index:
                self.s.key("Down")
                self.index += 1
            else:
                self.s.key("Up")
                self.index -= 1
        self.wait_screen(f"at-{want_index}")

    def find(self, pred):
        for i, shot in enumerate(self.shots()):
            if pred(shot):
                return i
        raise TestFailure("test bug: no shot of the wanted kind is left")


def scenario(s):
    s.start_display()
    img, raw, colour_of = make_files(s.tmp)
    s.start_app()
    if s.size != (800, 600):
        raise TestFailure(f"the window is {s.size[0]}x{s.size[1]}, not 800x600")

    # The page is up when both "选择目录" buttons are drawn at the top right.
    first = wait_for("the page (two primary buttons at the top)",
                     lambda: (lambda i: i if i.count((680, 8, 115, 70), PRIMARY, step=2) > 800 else None)(s.screenshot()),
                     timeout=60)
    s.screenshot("start")
    top = first.box((600, 5, 200, 40), PRIMARY)
    raw_top = first.box((600, 42, 200, 40), PRIMARY)
    if not top or not raw_top:
        raise TestFailure("the two 选择目录 buttons were not found")
    centre = lambda b: (b[0] + b[2] // 2, b[1] + b[3] // 2)

    s.pick_folder(centre(top), img)
    s.pick_folder(centre(raw_top), raw)
    c = Culling(s, img, raw, colour_of)

    # The list shows one row per shot, the first one current.
    c.wait_screen("folders-chosen")
    rows = read_list(s.screenshot())
    print(f"{len(rows)} shots listed; rows at y={rows[0][0]}..{rows[-1][1]}, "
          f"{rows[1][0] - rows[0][0]} px apart")

    def row_centre(i):
        top, bottom = read_list(s.screenshot())[i][:2]
        return (120, (top + bottom) // 2)

    # Keys.
    c.goto(c.find(lambda x: x["jpg"] and x["raw"]))
    seen = c.current_name()
    c.expect_move("key-j", lambda: s.key("j"), image=True)
    # Back on that shot, now RAW-only: its picture, shown before, has been
    # set aside, so the preview fails instead of showing it from memory.
    c.goto(c.find(lambda x: x["name"] == seen))
    c.goto(c.find(lambda x: x["raw"] and x["jpg"]))
    c.expect_move("key-r", lambda: s.key("r"), raw=True)
    c.goto(c.find(lambda x: x["jpg"] and x["raw"]))
    c.expect_move("key-a", lambda: s.key("a"), image=True, raw=True)

    # The three buttons, found by their colours in the lower right.
    img_now = s.screenshot()
    j_btn = img_now.box((275, 440, 260, 120), PRIMARY, step=2)
    r_btn = img_now.box((535, 440, 260, 120), SUCCESS, step=2)
    a_btn = img_now.box((275, 500, 520, 95), WARNING, step=2)
    if not (j_btn and r_btn and a_btn):
        raise TestFailure(f"move buttons not found: J {j_btn}, R {r_btn}, A {a_btn}")
    c.goto(c.find(lambda x: x["jpg"]))
    c.expect_move("button-j", lambda: s.click(*centre(j_btn)), image=True)
    c.goto(c.find(lambda x: x["raw"]))
    c.expect_move("button-r", lambda: s.click(*centre(r_btn)), raw=True)
    c.goto(c.find(lambda x: x["jpg"] and x["raw"]))
    c.expect_move("button-a", lambda: s.click(*centre(a_btn)), image=True, raw=True)

    # A click on another row makes it current.
    here = c.current_name()
    target = c.find(lambda x: x["jpg"] and x["name"] != here)
    s.click(*row_centre(target))
    c.index = target
    c.wait_screen("row-click")

    # No context menu, and F5 does not reload the page (which would lose
    # both folders): the window stays the same and "j" still moves a file.
    s.xdo("mousemove", "--sync", s.origin[0] + 500, s.origin[1] + 300)
    before = s.settled()  # hover effects (the list's scrollbar) fade out
    windows = s.windows()
    s.click(500, 300, button=3)
    if not s.stays_same(before, 1.5, "right-click") or s.windows() != windows:
        s.key("Escape")
        raise TestFailure("a right click changed the window (context menu?)")
    s.key("F5")
    if not s.stays_same(before, 2.0, "f5"):
        raise TestFailure("F5 changed the page (reloaded?)")
    c.goto(c.find(lambda x: x["jpg"]))
    c.expect_move("j-after-f5", lambda: s.key("j"), image=True)

    # ArrowUp at the first position and ArrowDown at the last change nothing.
    c.goto(0)
    s.key("Up")
    c.wait_screen("up-at-first")
    c.goto(len(c.shots()) - 1)
    s.key("Down")
    c.wait_screen("down-at-last")
    c.check_nothing_lost()

    s.close_and_expect_clean_exit()
    print(f"moved {len(c.moved)} files, nothing lost; closed with exit code 0, standard error empty")


if __name__ == "__main__":
    sys.exit(run_scenario("culling", scenario))
