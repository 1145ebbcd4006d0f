#!/usr/bin/env python3
"""The folder chooser on a fresh HOME, driven as a user drives it.

First dialog: it opens on the application data folder, which exists and lists
nothing (the web view keeps its files under the XDG state and cache folders).
Then the path of a folder is typed after ctrl+L and taken with Return or with
the Select button, exactly as typed: a folder that already holds a ".del" and
a folder whose only subfolder is a plain one both give that folder, not the
subfolder. A hidden folder is still completed once its "." is typed.

usage: folder_chooser_test.py <application> <screenshot folder>
"""

import os
import subprocess
import sys

from e2e_lib import TestFailure, run_scenario, wait_for
from culling_test import PRIMARY, read_list

IDENTIFIER = "org.tessaray.corvelle"


def make_folders(root):
    """culled: 3 pictures and a .del with 1 set aside; plain: 2 pictures and
    one subfolder jpg with 5. Each choice shows its own number of rows."""
    layout = {
        "culled": ["a", "b", "c"],
        "culled/.del": ["d"],
        "plain": ["e", "f"],
        "plain/jpg": ["g", "h", "i", "j", "k"],
    }
    for folder, names in layout.items():
        os.makedirs(os.path.join(root, folder))
        for n in names:
            subprocess.run(["convert", "-size", "16x16", "xc:gray", os.path.join(root, folder, n + ".jpg")],
                           check=True)
    return os.path.join(root, "culled"), os.path.join(root, "plain")


def listed_entries(img):
    """Pixels of names or icons in the chooser's file list (right of the
    places sidebar, between the column headers and the buttons)."""
    mid = img.height // 2
    sidebar = next((x for x in range(img.width // 10, img.width // 2) if min(img.pixel(x, mid)) < 225), None)
    if sidebar is None:
        raise TestFailure("the chooser's places sidebar was not found")
    n = 0
    for y in range(75, img.height - 75, 2):
        for x in range(sidebar + 4, img.width - 4, 2):
            if min(img.pixel(x, y)) < 200:
                n += 1
    return n


def files_under(folder):
    out = []
    for base, dirs, files in os.walk(folder):
        out += [os.path.relpath(os.path.join(base, n), folder) for n in dirs + files]
    return sorted(out)


def scenario(s):
    s.start_display()
    culled, plain = make_folders(os.path.join(s.tmp, "cards"))
    s.start_app()
    first = wait_for("the page (two primary buttons at the top)",
                     lambda: (lambda i: i if i.count((680, 8, 115, 70), PRIMARY, step=2) > 800 else None)(s.screenshot()),
                     timeout=60)
    top = first.box((600, 5, 200, 40), PRIMARY)
    if not top:
        raise TestFailure("the image row's 选择目录 button was not found")
    button = (top[0] + top[2] // 2, top[1] + top[3] // 2)

    def shows_rows(n, label):
        def check():
            img = s.screenshot()
            return img if len(read_list(img)) == n else None
        try:
            wait_for(f"{n} rows in the list ({label})", check, timeout=15)
        except TestFailure:
            raise TestFailure(f"{label}: the list shows {len(read_list(s.screenshot()))} rows, expected {n}")
        s.screenshot(label)

    # The first dialog opens on the application data folder: it exists, and
    # neither the disk nor the chooser shows anything of the web view there.
    data_home = os.path.join(s.home, ".local/share")
    app_data = os.path.join(data_home, IDENTIFIER)
    dialog = s.open_folder_dialog(button)
    if not os.path.isdir(app_data):
        raise TestFailure(f"the application data folder {app_data} does not exist when the dialog opens")
    if files_under(data_home) != [IDENTIFIER]:
        raise TestFailure(f"the user data folder holds {files_under(data_home)}, "
                          f"expected only an empty {IDENTIFIER}")
    ink = listed_entries(s.grab(dialog))
    if ink:
        subprocess.run(["import", "-silent", "-window", "root", os.path.join(s.out_dir, "first-dialog.png")],
                       env=s.env(), timeout=30)
        raise TestFailure(f"the first folder dialog lists entries ({ink} pixels of names or icons)")
    web = {d: files_under(os.path.join(base, IDENTIFIER))
           for d, base in (("state", os.path.join(s.home, ".local/state")), ("cache", os.path.join(s.home, ".cache")))}
    if not web["state"] and not web["cache"]:
        raise TestFailure("the web view wrote nothing under the state or cache folder for the identifier")
    print(f"first dialog: {app_data} exists and is empty; web view files: {web}")

    # A folder path typed and taken as typed: with Return, and with Select.
    cases = [
        ("culled-return", culled + "/", "Return", 3),  # holds a .del
        ("plain-return", plain + "/", "Return", 2),    # its only subfolder is jpg
        ("culled-select", culled + "/", "Select", 3),
        ("plain-select", plain + "/", "Select", 2),
        # The user asks for the hidden folder by typing its dot.
        ("del-typed", culled + "/.d", "Return", 1),
    ]
    for label, text, accept, rows in cases:
        if dialog is None:
            dialog = s.open_folder_dialog(button)
        s.type_location(dialog, text)
        if accept == "Return":
            s.xdo("key", "Return")
        else:
            s.click_dialog_button(dialog)
        s.wait_dialog_closed(dialog)
        dialog = None
        shows_rows(rows, label)

    s.close_and_expect_clean_exit()


if __name__ == "__main__":
    sys.exit(run_scenario("folder-chooser", scenario))
