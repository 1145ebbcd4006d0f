#!/usr/bin/env python3
"""The window `main` opens at 800x600 with the product title, and closing it
the way a user does (Alt+F4 to the window manager) ends the process with exit
code 0 and nothing on standard error; the command line is ignored, and so is
TC_E2E_PAGE_DIR (only the test executable serves pages from a folder).

usage: window_close_test.py <application> <screenshot folder>
"""

import os
import sys

from e2e_lib import TestFailure, run_scenario, wait_for

# A page that would fill the window with magenta if it were served.
DECOY_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "decoy_page")
MAGENTA = (255, 0, 255)


def scenario(s):
    s.start_display()
    s.app_args = ["--no-such-option", "extra"]
    s.start_app({"TC_E2E_PAGE_DIR": DECOY_DIR})
    if s.size != (800, 600):
        raise TestFailure(f"the window is {s.size[0]}x{s.size[1]}, not 800x600")
    title = s.xdo("getwindowname", s.window).strip()
    if title != "Tessaray-Corvelle v0.1 https://tessaray.example":
        raise TestFailure(f"unexpected window title {title!r}")
    # Something is drawn once the page has loaded (the decoy is one colour).
    def drawn():
        img = s.screenshot()
        if img.count((0, 0, 800, 600), MAGENTA, tolerance=8, step=8) > 0:
            raise TestFailure("the application served the page of TC_E2E_PAGE_DIR")
        return img.distinct_colours((0, 0, 800, 600), step=8) > 2
    wait_for("the page to be drawn", drawn, timeout=60, interval=0.3)
    s.screenshot("open")
    s.close_and_expect_clean_exit()


if __name__ == "__main__":
    sys.exit(run_scenario("window-close", scenario))
