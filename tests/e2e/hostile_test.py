#!/usr/bin/env python3
"""Loads a hostile test page in the real window (the test executable serves
app://localhost/ from a folder) and checks the bridge's doors and the window's
navigation lock: the page's own world cannot reach the message channel, and
unkeyed messages get no reply and are not kept; a frame of another
origin that holds the key runs nothing over either door; Blob, File and form
bodies, typed or not, do not crash the process and run nothing; navigations
to a remote address, to a file: URL and of the top frame to about:srcdoc, and
new windows, are refused with the page's state kept; an
HTML-looking file and an .svg opened as asset:// documents run no script; a
file dragged from another application onto the window opens nothing and the
page stays. Files on disk show what ran.

usage: hostile_test.py <test application> <screenshot folder> <drag source>
"""

import os
import subprocess
import sys
import time

from e2e_lib import TestFailure, run_scenario, wait_for

CHECKS = ["loaded", "channel-hidden", "channel-unkeyed", "origin", "blob", "nav-remote", "nav-file",
          "nav-srcdoc", "window-open", "asset-html", "asset-svg", "control-asset", "channel-keyed"]
GREEN, RED = (0, 200, 0), (200, 0, 0)
PAGE_DIR = os.path.join(os.path.dirname(os.path.abspath(__file__)), "hostile_page")
VICTIMS = ["victim-channel.jpg", "victim-origin.jpg", "victim-frame-channel.jpg", "victim-blob.jpg",
           "victim-form.jpg", "victim-invoke-blob.jpg"]


def box_colour(img, i):
    p = img.pixel(10 + i * 60 + 25, 45)
    for name, c in (("green", GREEN), ("red", RED)):
        if all(abs(p[k] - c[k]) <= 20 for k in range(3)):
            return name
    return "grey"


def drag_file_onto_window(s, drag_source, file_path):
    """Starts a small GTK window that offers file_path as a text/uri-list drag,
    and drags it with the pointer onto the middle of the main window."""
    before = s.windows()
    source = subprocess.Popen([drag_source, file_path], env=s.env(),
                              stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    s.procs.append(source)
    win = wait_for("the drag source window", lambda: s.xdo("search", "--onlyvisible", "--name",
                                                           "tc-drag-source", check=False).split(),
                   timeout=20)[0]
    info = {}
    for line in s.run(["xwininfo", "-id", win]).splitlines():
        key, _, value = line.strip().partition(":")
        info[key] = value.strip()
    sx, sy = int(info["Absolute upper-left X"]) + 20, int(info["Absolute upper-left Y"]) + 20
    tx, ty = s.origin[0] + 400, s.origin[1] + 400
    s.xdo("mousemove", "--sync", sx, sy)
    s.xdo("mousedown", 1)
    for i in range(1, 21):
        s.xdo("mousemove", "--sync", sx + (tx - sx) * i // 20, sy + (ty - sy) * i // 20)
        time.sleep(0.05)
    time.sleep(0.5)
    s.xdo("mouseup", 1)
    return source


def scenario(s):
    drag_source = sys.argv[3]
    s.start_display()
    data = os.path.join(s.home, ".local/share/org.tessaray.corvelle")
    os.makedirs(data)
    subprocess.run(["convert", "-size", "64x64", "xc:rgb(200,20,20)", os.path.join(data, "ok.jpg")], check=True)
    for name in VICTIMS + ["control.jpg"]:
        with open(os.path.join(data, name), "wb") as f:
            f.write(b"\xff\xd8\xff" + name.encode())
    report = "parent.postMessage({from: 'asset', file: '%s'}, '*')"
    with open(os.path.join(data, "page.jpg"), "w") as f:
        f.write("<!doctype html><html><body><script>%s</script><img src=x onerror=\"%s\"></body></html>"
                % (report % "page.jpg", report % "page.jpg"))
    with open(os.path.join(data, "evil.svg"), "w") as f:
        f.write("<svg xmlns='http://www.w3.org/2000/svg' onload=\"%s\"><script>%s</script></svg>"
                % (report % "evil.svg", report % "evil.svg"))
    dropped = os.path.join(s.tmp, "dropped.jpg")
    subprocess.run(["convert", "-size", "300x300", "xc:rgb(255,0,255)", dropped], check=True)

    s.start_app({"TC_E2E_PAGE_DIR": PAGE_DIR})

    def settled():
        if s.app.poll() is not None:
            raise TestFailure(f"the application ended with {s.app.returncode}: {s.stderr_text()}")
        img = s.screenshot()
        colours = [box_colour(img, i) for i in range(len(CHECKS))]
        return colours if "grey" not in colours else None
    colours = wait_for("every check of the hostile page to finish", settled, timeout=120, interval=0.5)
    s.screenshot("checks")
    failed = [name for name, c in zip(CHECKS, colours) if c != "green"]
    if failed:
        raise TestFailure(f"checks failed on the page: {failed}")
    for name in VICTIMS:
        if not os.path.exists(os.path.join(data, name)) or os.path.exists(os.path.join(data, ".del", name)):
            raise TestFailure(f"a refused request moved {name}")
    if not os.path.exists(os.path.join(data, ".del", "control.jpg")):
        raise TestFailure("the keyed move over the message channel did not happen")
    print("refused: channel strangers, another origin with the key, Blob/form bodies, navigations, new windows, scripts in asset:// documents")

    # A file dropped onto the window: nothing opens, the page and its boxes stay.
    before = s.screenshot()
    source = drag_file_onto_window(s, drag_source, dropped)
    drops = wait_for("the drag source to report the drop", lambda: source.poll() is not None, timeout=20)
    err = source.stderr.read().decode(errors="replace")
    if source.returncode != 0:
        raise TestFailure(f"the drag did not end on the window: {err.strip()}")
    time.sleep(1.5)
    if not s.stays_same(before, 1.0, "after-drop"):
        raise TestFailure("the window changed after a file was dropped onto it")
    print("a dropped file left the page as it was")

    code = s.close_window()
    if code != 0:
        raise TestFailure(f"exit code {code} after closing the window")


if __name__ == "__main__":
    sys.exit(run_scenario("hostile", scenario))
