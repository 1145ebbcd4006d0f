#!/usr/bin/env python3
"""The window `main` opens at 800x600 with the product title, and closing it
the way a user does (Alt+F4 to the window manager) ends the process with exit
code 0 and nothing on standard error; the command line is ignored.

usage: window_close_test.py <application> <screenshot folder>
"""

import sys

from e2e_lib import Session, TestFailure, wait_for


def main():
    app, out_dir = sys.argv[1], sys.argv[2]
    s = Session("window-close", app, out_dir)
    try:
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
        code = s.close_window()
        err = s.stderr_text()
        if code != 0:
            raise TestFailure(f"exit code {code} after closing the window; stderr: {err}")
        if err.strip():
            raise TestFailure(f"standard error is not empty after a normal run:\n{err}")
    except TestFailure as e:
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
