#!/usr/bin/env python3
"""Screenshots of the real window at fixed steps, to show that a change keeps
the page's pixels: after start-up, after picking both folders, after
ArrowDown x3 and after "j" (preview drawn), at each number of shots given.
Run it with the build before and after a change and compare the folders with
--compare (ImageMagick `compare -metric AE`, which counts differing pixels).

usage: page_screens.py APP OUT_DIR [SHOTS ...]      (default 50 5000)
       page_screens.py --compare BEFORE_DIR AFTER_DIR
"""

import os
import shutil
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/e2e"))
from e2e_lib import Session, TestFailure, wait_for  # noqa: E402

PRIMARY = (64, 158, 255)
CURRENT_ROW = (220, 244, 220)
IMAGE_BUTTON, RAW_BUTTON = (745, 25), (745, 60)
STEPS = ("start", "folders", "down3", "j")
# WebKit paints each tile on a GPU or a CPU worker, whichever is free, and the
# two antialias text and scale pictures differently: two runs of one build then
# differ by thousands of pixels. Tiles painted by the GPU workers alone (the
# library's default preference) give the same pixels run after run.
PAINTING = {"WEBKIT_SKIA_CPU_PAINTING_THREADS": "0"}

# Pictures with gradients and edges, so that a change in scaling or
# compositing shows in the preview's pixels.
PICTURES = [f"gradient:rgb({a})-rgb({b})" for a, b in (
    ("200,20,20", "20,20,150"), ("0,110,110", "240,120,180"), ("110,60,0", "90,140,0"),
    ("40,40,40", "250,250,200"), ("150,0,150", "0,200,90"), ("20,90,200", "220,180,20"))]


def make_folders(root, shots):
    """Camera-style names: DSC_0001.JPG ...; every second shot also has an
    .ARW, and a few RAW files stand alone."""
    img, raw = os.path.join(root, "jpg"), os.path.join(root, "raw")
    os.makedirs(img)
    os.makedirs(raw)
    samples = []
    for i, fill in enumerate(PICTURES):
        path = os.path.join(root, f"sample{i}.jpg")
        subprocess.run(["convert", "-size", "640x427", fill, "-fill", "white", "-draw", "rectangle 40,40 200,160",
                        "-quality", "92", path], check=True)
        samples.append(open(path, "rb").read())
    for i in range(1, shots + 1):
        with open(os.path.join(img, f"DSC_{i:04d}.JPG"), "wb") as f:
            f.write(samples[i % len(samples)])
        if i % 2 == 0:
            with open(os.path.join(raw, f"DSC_{i:04d}.ARW"), "wb") as f:
                f.write(b"II*\0" + b"raw" * 32)
    for i in range(3):
        with open(os.path.join(raw, f"DSC_{shots + 1 + i:04d}.ARW"), "wb") as f:
            f.write(b"II*\0" + b"raw" * 32)
    return img, raw


def take(app, out_dir, shots):
    s = Session(f"screens-{shots}", app, "/tmp")
    root = None
    try:
        s.start_display()
        # A fixed place: the folder fields show the paths.
        root = f"/tmp/tc-page-screens/{shots}"
        shutil.rmtree(root, ignore_errors=True)
        img, raw = make_folders(root, shots)
        s.start_app(PAINTING)
        wait_for("the page", lambda: s.screenshot().count((680, 8, 115, 70), PRIMARY, step=2) > 800, timeout=60)
        saved = {}

        def save(step):
            s.settled(quiet=1.5, timeout=180)
            # The window made 1 px narrower and back: WebKit paints all of it
            # afresh, so the pixels no longer depend on which parts the steps
            # before happened to repaint (a preview row then differed by one
            # colour level from run to run of one build).
            w, h = s.size
            s.xdo("windowsize", "--sync", s.window, w - 1, h)
            time.sleep(0.5)
            s.xdo("windowsize", "--sync", s.window, w, h)
            time.sleep(0.5)
            s.update_origin()
            shot = s.settled(quiet=1.5, timeout=180)
            path = os.path.join(out_dir, f"{shots}-{step}.png")
            w, h = shot.width, shot.height
            ppm = b"P6 %d %d 255\n" % (w, h) + shot.data
            subprocess.run(["convert", "ppm:-", path], input=ppm, check=True, timeout=60)
            saved[step] = path

        save("start")
        s.pick_folder(IMAGE_BUTTON, img)
        s.pick_folder(RAW_BUTTON, raw)
        wait_for("the list", lambda: s.screenshot().count((15, 85, 245, 60), CURRENT_ROW, tolerance=6, step=2) > 50,
                 timeout=180)
        save("folders")
        for _ in range(3):
            s.key("Down")
        save("down3")
        before = len(os.listdir(img))
        s.key("j")
        wait_for("the move", lambda: len(os.listdir(img)) == before, timeout=30)  # .del appears, a file goes
        time.sleep(0.5)
        save("j")
        return saved
    finally:
        s.stop()
        if root:
            shutil.rmtree(root, ignore_errors=True)


def compare(before_dir, after_dir):
    failed = 0
    for name in sorted(os.listdir(before_dir)):
        if not name.endswith(".png"):
            continue
        a, b = os.path.join(before_dir, name), os.path.join(after_dir, name)
        if not os.path.exists(b):
            print(f"{name}: missing in {after_dir}")
            failed += 1
            continue
        r = subprocess.run(["compare", "-metric", "AE", a, b, "null:"], capture_output=True, text=True)
        differing = r.stderr.strip()
        print(f"{name}: {differing} pixels differ")
        if differing != "0":
            failed += 1
    return 1 if failed else 0


def main():
    if sys.argv[1] == "--compare":
        return compare(sys.argv[2], sys.argv[3])
    app, out_dir = sys.argv[1:3]
    counts = [int(n) for n in sys.argv[3:]] or [50, 5000]
    os.makedirs(out_dir, exist_ok=True)
    for n in counts:
        for path in take(app, out_dir, n).values():
            print(path)
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except TestFailure as e:
        print(f"FAIL: {e}", file=sys.stderr)
        sys.exit(1)
