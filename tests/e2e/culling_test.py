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
import time

from e2e_lib import Session, TestFailure, wait_for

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
    """The names open_folder returns, in the order the system lists them."""
    try:
        return [n for n in os.listdir(folder) if n.lower().endswith("." + ext)]
    except FileNotFoundError:
        return []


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

    def shots(self):
        return pair(listing(self.img, "jpg"), listing(self.raw, "arw"))

    def check_nothing_lost(self):
        now = every_file(self.img, self.raw)
        if now != self.all_files:
            raise TestFailure(f"files lost or added: {sorted(self.all_files ^ now)}")

    def in_del(self, folder, name):
        return os.path.exists(os.path.join(folder, ".del", name))

    def wait_preview(self, label):
        """Waits until the preview shows the current shot's picture (or, for a
        shot without one, until no test picture is shown)."""
        shots = self.shots()
        want = self.colour_of.get(shots[self.index]["name"]) if self.index < len(shots) and shots[self.index]["jpg"] else None

        def shown():
            img = self.s.screenshot()
            if want is not None:
                return img if img.count(PREVIEW, want, tolerance=20, step=8) > 1000 else None
            return img if all(img.count(PREVIEW, c, tolerance=20, step=8) < 50 for c in COLOURS) else None
        wait_for(f"the preview of position {self.index} ({label})", shown, timeout=15)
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
        self.wait_preview(label)

    def goto(self, want_index):
        while self.index != want_index:
            if self.index < want_index:
                self.s.key("Down")
                self.index += 1
            else:
                self.s.key("Up")
                self.index -= 1
        self.wait_preview(f"at-{want_index}")

    def find(self, pred):
        for i, shot in enumerate(self.shots()):
            if pred(shot):
                return i
        raise TestFailure("test bug: no shot of the wanted kind is left")


def main():
    app, out_dir = sys.argv[1], sys.argv[2]
    s = Session("culling", app, out_dir)
    try:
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
        shots = c.shots()
        c.wait_preview("folders-chosen")
        shot_img = s.screenshot()
        row = shot_img.box((15, 85, 245, 300), CURRENT_ROW, tolerance=6)
        if not row:
            raise TestFailure("no current row is marked in the list")
        row_h = row[3] + 1
        print(f"{len(shots)} shots; the current row is at y={row[1]}, {row_h} px high")

        def row_centre(i):
            return (row[0] + row[2] // 2, row[1] + i * row_h + row_h // 2)

        # Keys.
        c.goto(c.find(lambda x: x["jpg"] and x["raw"]))
        c.expect_move("key-j", lambda: s.key("j"), image=True)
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

        # A click on a row makes it current.
        target = c.find(lambda x: x["jpg"] and x["name"] != c.shots()[c.index]["name"])
        s.click(*row_centre(target))
        c.index = target
        c.wait_preview("row-click")

        # No context menu, and F5 does not reload the page (which would lose
        # both folders): the screen stays the same and "j" still moves a file.
        # Let hover effects (the list's scrollbar) settle before the snapshot.
        s.xdo("mousemove", "--sync", s.origin[0] + 500, s.origin[1] + 300)
        time.sleep(1.0)
        before = s.screenshot()
        s.click(500, 300, button=3)
        time.sleep(1.0)
        after = s.screenshot("right-click")
        if after.differs(before, (0, 0, 800, 600)) or len(s.windows()) != 1:
            s.key("Escape")
            raise TestFailure("a right click changed the window (context menu?)")
        s.key("F5")
        time.sleep(1.5)
        after = s.screenshot("f5")
        if after.differs(before, (0, 0, 800, 600)):
            raise TestFailure("F5 changed the page (reloaded?)")
        c.goto(c.find(lambda x: x["jpg"]))
        c.expect_move("j-after-f5", lambda: s.key("j"), image=True)

        # ArrowUp at the first position and ArrowDown at the last change nothing.
        c.goto(0)
        s.key("Up")
        c.wait_preview("up-at-first")
        c.goto(len(c.shots()) - 1)
        s.key("Down")
        c.wait_preview("down-at-last")
        c.check_nothing_lost()

        code = s.close_window()
        err = s.stderr_text()
        if code != 0:
            raise TestFailure(f"exit code {code} after closing the window; stderr: {err}")
        if err.strip():
            raise TestFailure(f"standard error is not empty after a normal run:\n{err}")
        print(f"moved {len(c.moved)} files, nothing lost; closed with exit code 0, standard error empty")
    except TestFailure as e:
        try:
            s.screenshot("failure")
        except Exception:
            pass
        print(f"FAIL: {e}", file=sys.stderr)
        if s.app:
            print("application stderr:\n" + s.stderr_text(), file=sys.stderr)
        return 1
    finally:
        s.stop()
    print("PASS")
    return 0


if __name__ == "__main__":
    sys.exit(main())
