#!/usr/bin/env python3
"""The window `main` opens at 800x600 with the product title, and closing it
the way a user does (Alt+F4 to the window manager) ends the process with exit
code 0 and nothing on standard error; the command line is ignored.

usage: window_close_test.py <application> <screenshot folder>
"""

import sys

from e2e_lib import TestFailure, run_scenario, wait_for


def scenario(s):
    s.start_display()
    s.app_args = ["--no-such-option", "extra"]
    s.start_app()
    if s.size != (800, 600):
        raise TestFailure(f"the window is {s.size[0]}x{s.size[1]}, not 800x600")
    title = s.xdo("getwindowname", s.window).strip()
    if title != "Tessaray-Corvelle v0.1 https://tessaray.example":
        raise TestFailure(f"unexpected window title {title!r}")
    # Something is drawn once the page has loaded.
    wait_for("the page to be drawn", lambda: s.screenshot().distinct_colours((0, 0, 800, 600), step=8) > 2,
             timeout=60, interval=0.3)
    s.screenshot("open")
    s.close_and_expect_clean_exit()


if __name__ == "__main__":
    sys.exit(run_scenario("window-close", scenario))
