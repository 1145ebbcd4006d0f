"""Drives the real application window under its own Xvfb, as a user would.

A Session owns a private X display (Xvfb with -displayfd, so parallel runs never
collide), a window manager (openbox, so the window can be closed the way a
user closes it), a private HOME with XDG folders, and the application process.
Every wait is a bounded poll; a failure raises TestFailure with a clear text.
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

WINDOW_TITLE = "Tessaray-Corvelle"
DIALOG_TITLE = "选择存储文件夹"


class TestFailure(Exception):
    pass


def wait_for(what, predicate, timeout=20.0, interval=0.1):
    """Polls predicate until it returns a true value; returns that value."""
    deadline = time.monotonic() + timeout
    while True:
        value = predicate()
        if value:
            return value
        if time.monotonic() > deadline:
            raise TestFailure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


class Image:
    """A screenshot as RGB bytes (from a binary PPM)."""

    def __init__(self, ppm):
        # Header: P6 <w> <h> <max> then one white-space byte.
        fields, pos = [], 0
        while len(fields) < 4:
            while ppm[pos:pos + 1].isspace():
                pos += 1
            start = pos
            while not ppm[pos:pos + 1].isspace():
                pos += 1
            fields.append(ppm[start:pos])
        if fields[0] != b"P6":
            raise TestFailure("screenshot is not a binary PPM")
        self.width, self.height = int(fields[1]), int(fields[2])
        self.data = ppm[pos + 1:]

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def count(self, rect, colour, tolerance=24, step=1):
        """Pixels in rect (x, y, w, h) within tolerance of colour, sampling
        every step-th pixel in both directions."""
        x0, y0, w, h = rect
        n = 0
        for y in range(y0, y0 + h, step):
            for x in range(x0, x0 + w, step):
                p = self.pixel(x, y)
                if all(abs(p[k] - colour[k]) <= tolerance for k in range(3)):
                    n += 1
        return n

    def box(self, rect, colour, tolerance=24, step=1):
        """Bounding box (x, y, w, h) of the pixels near colour in rect, or None."""
        x0, y0, w, h = rect
        xs, ys = [], []
        for y in range(y0, y0 + h, step):
            for x in range(x0, x0 + w, step):
                p = self.pixel(x, y)
                if all(abs(p[k] - colour[k]) <= tolerance for k in range(3)):
                    xs.append(x)
                    ys.append(y)
        if not xs:
            return None
        return (min(xs), min(ys), max(xs) - min(xs) + 1, max(ys) - min(ys) + 1)

    def distinct_colours(self, rect, step=4):
        x0, y0, w, h = rect
        return len({self.pixel(x, y) for y in range(y0, y0 + h, step) for x in range(x0, x0 + w, step)})

    def differs(self, other, rect):
        x0, y0, w, h = rect
        for y in range(y0, y0 + h):
            i, j = (y * self.width + x0) * 3, (y * other.width + x0) * 3
            if self.data[i:i + 3 * w] != other.data[j:j + 3 * w]:
                return True
        return False


class Session:
    def __init__(self, name, app, out_dir, window_manager=True):
        self.name = name
        self.app_path = os.path.abspath(app)
        self.out_dir = os.path.join(out_dir, name)
        os.makedirs(self.out_dir, exist_ok=True)
        for old in os.listdir(self.out_dir):  # no screenshot of an earlier run
            if old.endswith(".png"):
                os.remove(os.path.join(self.out_dir, old))
        self.tmp = tempfile.mkdtemp(prefix=f"tc-e2e-{name}-")
        self.home = os.path.join(self.tmp, "home")
        self.window_manager = window_manager
        self.procs = []
        self.app = None
        self.window = None
        self.origin = (0, 0)
        self.shot_no = 0
        self.app_args = []

    # --- environment -------------------------------------------------------
    def env(self):
        env = {k: v for k, v in os.environ.items()
               if not k.startswith(("XDG_", "DBUS_", "WAYLAND", "GTK_", "GDK_"))}
        runtime = os.path.join(self.tmp, "runtime")
        for d in (self.home, runtime):
            os.makedirs(d, mode=0o700, exist_ok=True)
        env.update({
            "DISPLAY": self.display,
            "HOME": self.home,
            "XDG_DATA_HOME": os.path.join(self.home, ".local/share"),
            "XDG_CONFIG_HOME": os.path.join(self.home, ".config"),
            "XDG_CACHE_HOME": os.path.join(self.home, ".cache"),
            "XDG_RUNTIME_DIR": runtime,
            "GSETTINGS_BACKEND": "memory",
            "WEBKIT_A11Y_BUS_ADDRESS": "",
            "NO_AT_BRIDGE": "1",
            "GTK_USE_PORTAL": "0",
            "GDK_BACKEND": "x11",
            "LANG": "C.UTF-8",
        })
        return env

    def start_display(self):
        read_fd, write_fd = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24",
             "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_fd)
        self.procs.append(xvfb)
        number = b""
        deadline = time.monotonic() + 20
        while not number.endswith(b"\n"):
            if time.monotonic() > deadline or xvfb.poll() is not None:
                raise TestFailure("Xvfb did not start")
            chunk = os.read(read_fd, 16)
            if not chunk:
                raise TestFailure("Xvfb did not report its display")
            number += chunk
        os.close(read_fd)
        self.display = ":" + number.decode().strip()
        if self.window_manager:
            wm = subprocess.Popen(["openbox"], env=self.env(),
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
            self.procs.append(wm)
            wait_for("openbox", lambda: "_NET_SUPPORTING_WM_CHECK(WINDOW)" in self.run(
                ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], check=False))

    def run(self, argv, check=True, timeout=30):
        r = subprocess.run(argv, env=self.env(), capture_output=True, timeout=timeout)
        if check and r.returncode != 0:
            raise TestFailure(f"{' '.join(argv)} failed: {r.stderr.decode(errors='replace').strip()}")
        return r.stdout.decode(errors="replace")

    def xdo(self, *args, check=True):
        return self.run(["xdotool", *map(str, args)], check=check)

    # --- the application ---------------------------------------------------
    def start_app(self, extra_env=None):
        env = self.env()
        env.update(extra_env or {})
        self.stderr_path = os.path.join(self.out_dir, "app-stderr.txt")
        self.stderr_file = open(self.stderr_path, "wb")
        self.app = subprocess.Popen([self.app_path, *self.app_args], env=env, cwd=self.tmp,
                                    stdout=subprocess.DEVNULL, stderr=self.stderr_file,
                                    start_new_session=True)
        self.window = wait_for("the main window", self._find_main_window, timeout=60, interval=0.2)
        self.update_origin()

    def _find_main_window(self):
        if self.app.poll() is not None:
            raise TestFailure(f"the application exited early with {self.app.returncode}: {self.stderr_text()}")
        out = self.xdo("search", "--onlyvisible", "--name", WINDOW_TITLE, check=False).split()
        return out[0] if out else None

    def windows(self):
        return set(self.xdo("search", "--onlyvisible", "--pid", self.app.pid, check=False).split())

    def update_origin(self):
        # xwininfo, not xdotool getwindowgeometry: under a reparenting window
        # manager the latter adds the frame offset twice.
        info = {}
        for line in self.run(["xwininfo", "-id", str(self.window)]).splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        self.origin = (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]))
        self.size = (int(info["Width"]), int(info["Height"]))

    def stderr_text(self):
        self.stderr_file.flush()
        with open(self.stderr_path, "rb") as f:
            return f.read().decode(errors="replace")

    def focus(self, window=None):
        window = window or self.window
        if self.window_manager:
            self.xdo("windowactivate", "--sync", window, check=False)
        self.xdo("windowfocus", "--sync", window)

    def key(self, *keys, window=None):
        self.focus(window)
        for k in keys:
            self.xdo("key", "--clearmodifiers", k)

    def click(self, x, y, button=1):
        """Clicks at window-client coordinates."""
        self.xdo("mousemove", "--sync", self.origin[0] + x, self.origin[1] + y)
        self.xdo("click", button)

    def screenshot(self, label=None):
        """The client area of the main window; saved as PNG when labelled."""
        w, h = self.size
        x, y = self.origin
        ppm = subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8",
                              "ppm:-"], env=self.env(), capture_output=True, timeout=30).stdout
        img = Image(ppm)
        if label:
            self.shot_no += 1
            path = os.path.join(self.out_dir, f"{self.shot_no:02d}-{label}.png")
            subprocess.run(["convert", "ppm:-", path], input=ppm, timeout=30)
        return img

    def settled(self, quiet=0.5, timeout=15):
        """The window once two screenshots quiet seconds apart are equal."""
        last = [self.screenshot(), time.monotonic()]

        def still():
            time.sleep(0.1)
            img = self.screenshot()
            if img.differs(last[0], (0, 0) + self.size):
                last[:] = [img, time.monotonic()]
                return None
            return img if time.monotonic() - last[1] >= quiet else None
        return wait_for("the window to stop changing", still, timeout=timeout)

    def stays_same(self, before, duration, label):
        """Watches the window for duration seconds (what should not happen
        has no event to wait for); false at the first change."""
        end = time.monotonic() + duration
        while time.monotonic() < end:
            img = self.screenshot()
            if img.differs(before, (0, 0) + self.size):
                self.screenshot(label)
                return False
            time.sleep(0.1)
        self.screenshot(label)
        return True

    def grab(self, window):
        """A screenshot of any window of the display (the folder dialog)."""
        info = {}
        for line in self.run(["xwininfo", "-id", str(window)]).splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        x, y = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
        w, h = int(info["Width"]), int(info["Height"])
        ppm = subprocess.run(["import", "-silent", "-window", "root", "-crop", f"{w}x{h}+{x}+{y}", "-depth", "8",
                              "ppm:-"], env=self.env(), capture_output=True, timeout=30).stdout
        return Image(ppm)

    def _dialog_settled(self, dialog, quiet=0.4, timeout=20):
        last = [self.grab(dialog), time.monotonic()]

        def still():
            time.sleep(0.1)
            img = self.grab(dialog)
            if (img.width, img.height) != (last[0].width, last[0].height) or \
                    img.differs(last[0], (0, 0, img.width, img.height)):
                last[:] = [img, time.monotonic()]
                return None
            return img if time.monotonic() - last[1] >= quiet else None
        return wait_for("the folder dialog to stop changing", still, timeout=timeout)

    def pick_folder(self, button_xy, folder, attempts=3, submit=None):
        """Clicks a "选择目录" button and picks folder in the real GTK chooser:
        ctrl+l, the path, Return. Each step waits for the dialog to redraw;
        a path that did not take (a key lost on a busy machine) is typed again.
        submit(dialog) sends the Return and gives a result, or None while the
        dialog stays open; by default it waits for the dialog to close.
        Returns submit's result."""
        before = self.windows()
        self.click(*button_xy)
        dialog = wait_for("the folder dialog", lambda: next(iter(self.windows() - before), None), timeout=30)
        # The chooser takes keys only once it is mapped, drawn and focused.
        self._dialog_settled(dialog)
        for attempt in range(attempts):
            self.focus(dialog)
            shown = self.grab(dialog)
            self.xdo("key", "--clearmodifiers", "ctrl+l")
            # The location entry appears (or, when open, its text is selected).
            if attempt == 0:
                wait_for("the location entry", lambda: self.grab(dialog).differs(shown, (0, 0, shown.width, shown.height)),
                         timeout=10)
            self.xdo("key", "--clearmodifiers", "ctrl+a")
            self.xdo("type", "--delay", "8", folder)
            self._dialog_settled(dialog)
            # The entry completes inline (a lone subfolder gets appended,
            # selected); Delete drops that suggestion and does nothing otherwise.
            self.xdo("key", "Delete")
            result = (submit or self._return_closes)(dialog)
            if result is not None:
                return result
            if attempt == attempts - 1:
                raise TestFailure(f"the folder dialog is still open after Return with {folder}")
            print(f"the folder dialog is still open after Return; typing {folder} again", file=sys.stderr)

    def _return_closes(self, dialog):
        self.xdo("key", "Return")
        try:
            wait_for("the folder dialog to close", lambda: dialog not in self.windows(), timeout=10)
            return True
        except TestFailure:
            return None

    # --- the folder dialog, step by step, as a user drives it ----------------
    def open_folder_dialog(self, button_xy):
        """Clicks a "选择目录" button; returns the chooser's window once it is
        drawn and still."""
        before = self.windows()
        self.click(*button_xy)
        dialog = wait_for("the folder dialog", lambda: next(iter(self.windows() - before), None), timeout=30)
        self._dialog_settled(dialog)
        return dialog

    def type_location(self, dialog, text):
        """ctrl+l, then types text into the location entry, and waits until
        the chooser is still (any completion it offers is drawn by then).
        Nothing is dropped or corrected: the entry holds what the user sees."""
        self.focus(dialog)
        shown = self.grab(dialog)
        self.xdo("key", "--clearmodifiers", "ctrl+l")
        wait_for("the location entry", lambda: self.grab(dialog).differs(shown, (0, 0, shown.width, shown.height)),
                 timeout=10)
        self.xdo("key", "--clearmodifiers", "ctrl+a")
        self.xdo("type", "--delay", "8", text)
        self._dialog_settled(dialog)

    def click_dialog_button(self, dialog, rank=0):
        """Clicks a button of the dialog's bottom row, rank 0 being the
        right-most (the accept button: "Select"). Buttons are found by their
        border lines on a row near the bottom edge."""
        img = self.grab(dialog)
        y = img.height - 24
        edges, inside = [], False
        for x in range(img.width - 1, img.width // 2, -1):
            border = min(img.pixel(x, y)) < 215
            if border and not inside:
                edges.append(x)
                inside = True
            elif not border:
                inside = False
        # Border lines come in pairs: right edge, left edge, for each button.
        if len(edges) < 2 * (rank + 1):
            raise TestFailure(f"the dialog's buttons were not found (edges {edges})")
        right, left = edges[2 * rank], edges[2 * rank + 1]
        info = {}
        for line in self.run(["xwininfo", "-id", str(dialog)]).splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        x0, y0 = int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"])
        self.xdo("mousemove", "--sync", x0 + (left + right) // 2, y0 + y)
        self.xdo("click", 1)

    def wait_dialog_closed(self, dialog, timeout=10):
        wait_for("the folder dialog to close", lambda: dialog not in self.windows(), timeout=timeout)

    def close_window(self, timeout=30):
        """Closes the main window as a user does (Alt+F4 to the window manager)
        and returns the exit code."""
        # Now and then (once in about a hundred runs, a second or so after
        # start) openbox's key grab is not in place and Alt+F4 reaches the
        # application as an ordinary key; a user would press it again, and so
        # do we.
        for attempt in range(3):
            self.focus()
            self.xdo("key", "alt+F4")
            try:
                wait_for("the main window to close", lambda: self.window not in self.windows(), timeout=5)
                break
            except TestFailure:
                active = self.xdo("getactivewindow", check=False).strip()
                print(f"Alt+F4 left the window open (active window {active or 'none'}, ours {self.window});"
                      " pressing it again")
        try:
            return self.app.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise TestFailure("the application did not exit after its window was closed\n" + self.hang_report())

    def hang_report(self):
        """What a hung application is doing: its windows and every thread's stack."""
        windows = self.xdo("search", "--pid", self.app.pid, check=False).split()
        lines = [f"windows still mapped: {len(self.windows())} of {len(windows)}"]
        if shutil.which("gdb"):
            r = subprocess.run(["gdb", "-p", str(self.app.pid), "-batch", "-nx", "-ex", "thread apply all bt 30"],
                               capture_output=True, timeout=120)
            lines.append(r.stdout.decode(errors="replace"))
        return "\n".join(lines)

    def close_and_expect_clean_exit(self):
        """Closes the window as a user does; the run must end with exit code 0
        and nothing on standard error."""
        code = self.close_window()
        err = self.stderr_text()
        if code != 0:
            raise TestFailure(f"exit code {code} after closing the window; stderr: {err}")
        if err.strip():
            raise TestFailure(f"standard error is not empty after a normal run:\n{err}")

    def stop(self):
        if self.app and self.app.poll() is None:
            os.killpg(self.app.pid, signal.SIGTERM)
            try:
                self.app.wait(timeout=10)
            except subprocess.TimeoutExpired:
                os.killpg(self.app.pid, signal.SIGKILL)
                self.app.wait()
        for p in reversed(self.procs):
            if p.poll() is None:
                p.terminate()
                try:
                    p.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    p.kill()
        shutil.rmtree(self.tmp, ignore_errors=True)


def run_scenario(name, scenario):
    """Runs scenario(session) in a session for the application and output
    folder named on the command line; prints PASS or FAIL (with a screenshot
    and the application's standard error) and returns the exit status."""
    app, out_dir = sys.argv[1], sys.argv[2]
    s = Session(name, app, out_dir)
    try:
        scenario(s)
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


# --- shared by later scenarios ------------------------------------------------
PAGE_PRIMARY = (64, 158, 255)  # the library's primary button colour


def wait_for_page(s, timeout=60):
    """Waits until both "选择目录" buttons are drawn at the top right of the
    main window; returns their centres (image row, RAW row)."""
    first = wait_for("the page (two primary buttons at the top)",
                     lambda: (lambda i: i if i.count((680, 8, 115, 70), PAGE_PRIMARY, step=2) > 800 else None)(
                         s.screenshot()), timeout=timeout)
    boxes = [first.box((600, 5, 200, 40), PAGE_PRIMARY), first.box((600, 42, 200, 40), PAGE_PRIMARY)]
    if not all(boxes):
        raise TestFailure("the two 选择目录 buttons were not found")
    return [(b[0] + b[2] // 2, b[1] + b[3] // 2) for b in boxes]


def solid_picture(path, colour, size="320x240"):
    """A JPEG of one colour, told apart from others in the preview."""
    subprocess.run(["convert", "-size", size, f"xc:rgb{tuple(colour)}", "-quality", "95", path], check=True)


def shown_colour(img, rect, colours, min_pixels=1000):
    """The one colour of colours that fills rect (sampled every 8 px), or None."""
    hits = [c for c in colours if img.count(rect, c, tolerance=20, step=8) > min_pixels]
    return hits[0] if len(hits) == 1 else None
