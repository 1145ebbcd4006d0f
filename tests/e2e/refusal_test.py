#!/usr/bin/env python3
"""Loads a test page in the real window (the test executable serves
app://localhost/ from TC_E2E_PAGE_DIR, with the page's policy and bridge) and checks
that the page cannot reach what it may not: a file-system command is refused by
the permission check, an unknown command is not found, a request with a wrong
or no invocation key (over ipc and over the message channel) runs nothing, and
an asset URL with ".." is refused while the same file without it loads.

usage: refusal_test.py <application> <screenshot folder>
"""

import os
import subprocess
import sys

from e2e_lib import TestFailure, run_scenario, wait_for

CHECKS = ["acl", "unknown", "wrong-key", "no-key", "channel-key", "dotdot", "control-asset", "control-move"]
GREY, GREEN, RED = (128, 128, 128), (0, 200, 0), (200, 0, 0)
PAGE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "refusal_page")


def box_colour(img, i):
    p = img.pixel(20 + i * 80 + 30, 50)
    for name, c in (("grey", GREY), ("green", GREEN), ("red", RED)):
        if all(abs(p[k] - c[k]) <= 20 for k in range(3)):
            return name
    return f"rgb{p}"


def scenario(s):
    s.start_display()
    data = os.path.join(s.home, ".local/share/org.tessaray.corvelle")
    os.makedirs(os.path.join(data, "sub"))
    subprocess.run(["convert", "-size", "64x64", "xc:rgb(200,20,20)", os.path.join(data, "ok.jpg")], check=True)
    victims = ["victim-wrong-key.jpg", "victim-no-key.jpg", "victim-channel.jpg"]
    for name in victims + ["control.jpg"]:
        with open(os.path.join(data, name), "wb") as f:
            f.write(b"\xff\xd8\xff" + name.encode())

    s.start_app({"TC_E2E_PAGE_DIR": PAGE_DIR})

    def settled():
        img = s.screenshot()
        colours = [box_colour(img, i) for i in range(len(CHECKS))]
        return colours if all(c in ("green", "red") for c in colours) else None
    colours = wait_for("every check of the test page to finish", settled, timeout=60, interval=0.5)
    s.screenshot("checks")
    failed = [name for name, c in zip(CHECKS, colours) if c != "green"]
    if failed:
        raise TestFailure(f"checks failed on the page: {failed}")
    for name in victims:
        if not os.path.exists(os.path.join(data, name)) or os.path.exists(os.path.join(data, ".del", name)):
            raise TestFailure(f"a request without the right key moved {name}")
    if not os.path.exists(os.path.join(data, ".del", "control.jpg")):
        raise TestFailure("the correctly keyed move did not happen")
    print("refused: fs command, unknown command, wrong/missing key (ipc and channel), '..' asset URL")

    code = s.close_window()
    if code != 0:
        raise TestFailure(f"exit code {code} after closing the window")


if __name__ == "__main__":
    sys.exit(run_scenario("refusals", scenario))
