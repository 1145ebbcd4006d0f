#!/usr/bin/env python3
"""Real window, fresh HOME: an image folder whose first shot is a 3 GB file
(a JPEG's head followed by sparse space, as big as a stitched panorama). Its
preview shows nothing, as for a missing file, and at once: the keys keep
working (ArrowDown shows the next picture, "j" sets the big file aside) and
the web process does not grow by the file's size.

usage: big_preview_test.py <application> <screenshot folder>
"""

import os
import subprocess
import sys
import time

from culling_test import wait_for_screen
from e2e_lib import TestFailure, run_scenario, solid_picture, wait_for, wait_for_page

COLOURS = [(200, 20, 20), (20, 20, 150), (0, 110, 110)]
NAMES = ["IMG_0001", "IMG_0002", "IMG_0003"]
BIG = 3 << 30
# The page, the list and a few small pictures take about 300 MB; the file
# would take more than its own size.
WEB_PROCESS_LIMIT = 1 << 30


def web_process_rss(app_pid):
    """Resident bytes of the application's web processes (its descendants)."""
    parent, rss = {}, {}
    for p in os.listdir("/proc"):
        if not p.isdigit():
            continue
        try:
            with open(f"/proc/{p}/stat") as f:
                stat = f.read()
            comm = stat[stat.index("(") + 1:stat.rindex(")")]
            parent[int(p)] = int(stat[stat.rindex(")") + 2:].split()[1])
            if comm.startswith("WebKitWebProces"):
                with open(f"/proc/{p}/statm") as f:
                    rss[int(p)] = int(f.read().split()[1]) * os.sysconf("SC_PAGE_SIZE")
        except (OSError, ValueError):
            pass

    def descends(pid):
        while pid in parent and pid != app_pid:
            pid = parent[pid]
        return pid == app_pid
    return sum(v for pid, v in rss.items() if descends(pid))


def scenario(s):
    s.start_display()
    img = os.path.join(s.tmp, "panoramas")
    os.makedirs(img)
    for name, colour in zip(NAMES, COLOURS):
        solid_picture(os.path.join(img, name + ".jpg"), colour)
    big = os.path.join(img, NAMES[0] + ".jpg")
    os.truncate(big, BIG)
    s.start_app()
    image_button, _ = wait_for_page(s)
    s.pick_folder(image_button, img)
    peak = [0]

    def sample():
        peak[0] = max(peak[0], web_process_rss(s.app.pid))

    def screen(what, rows, index, colour):
        wait_for_screen(s, what, rows, index, lambda shown: shown == colour, COLOURS, each=sample)

    screen("the big file current", 3, 0, None)
    # Long enough for the file to have grown the web process by gigabytes if
    # it were sent (it was, at about 100 MB/s).
    end = time.monotonic() + 5
    while time.monotonic() < end:
        sample()
        time.sleep(0.2)
    s.key("Down")
    screen("the next picture after ArrowDown", 3, 1, COLOURS[1])
    s.key("Up")
    screen("back on the big file", 3, 0, None)
    s.key("j")
    wait_for("the big file in .del", lambda: os.path.exists(os.path.join(img, ".del", NAMES[0] + ".jpg")), timeout=15)
    screen("the big file set aside", 2, 0, COLOURS[1])
    if os.path.getsize(os.path.join(img, ".del", NAMES[0] + ".jpg")) != BIG:
        raise TestFailure("the set-aside file changed size")
    sample()
    print(f"web process peak: {peak[0] >> 20} MB")
    if peak[0] > WEB_PROCESS_LIMIT:
        raise TestFailure(f"the web process grew to {peak[0] >> 20} MB with the big file as the preview")
    s.close_and_expect_clean_exit()


if __name__ == "__main__":
    sys.exit(run_scenario("big_preview", scenario))
