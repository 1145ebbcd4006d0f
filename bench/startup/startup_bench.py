#!/usr/bin/env python3
"""Start-up and "j" benchmark of the real window; run on demand (not a test).

1. Start-up: time from exec to the page drawn (both "选择目录" buttons painted,
   which follows the page's load-finished) and PSS summed over the UI process
   and its WebKit processes, for the application and for a bare WebKitGTK
   window serving the same page under the same app:// scheme, alternated in
   one run (each round swaps which starts first); medians of at least 11.
   Goals: time at most 1.0 of the bare window, PSS at most 1.05.
2. Key presses. The floor: the time from a key press to a one-line text
   change drawn in the bare WebKitGTK window, the least any key press can cost
   in this engine, measured in this run before and after the cases. Then "j"
   and ArrowDown at 50, 5,000, 10,000 and 50,000 shots in an image folder, and
   at 50 and 5,000 shots in an image folder and a RAW folder of pairs with some
   single files, as a card holds them; with small and with camera-size (24 MP)
   pictures made by /usr/bin/convert now: time from the key to the updated
   list (the name bar redrawn) and to the next preview drawn, and the time
   from the chooser's Return to the list drawn (three samples, sent and seen
   by x_probe on one clock). A build with the test-page hook
   (TC_BUILD_TESTS=ON) serves a copy of the page that loads probe.js, which
   splits each key press into its phases (calls, Vue, layout with its style
   share, frame to pixels, preview fetch and decode) and times each call's
   round trip. Prints the load average beside each case, the figures against
   the floor, and every goal line with "met" or "NOT met".
   TC_BENCH_SKIP_STARTUP=1 leaves out part 1; TC_BENCH_J_ONLY=1 runs only
   the 50, 5,000 and 5,000-24MP cases of part 2 (in both folder layouts).

usage: startup_bench.py APP BARE_WINDOW X_PROBE DIST_DIR [RUNS] [PROBE_APP]
   RUNS: start-up rounds (at least 11). PROBE_APP: the test executable
   (tessaray-corvelle-e2e), which has the test-page hook; part 2 runs it when
   given, part 1 always runs APP.
"""

import json
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/e2e"))
from e2e_lib import Session, TestFailure, wait_for  # noqa: E402

PRIMARY = (64, 158, 255)
START_GOAL, PSS_GOAL, MIN_RUNS = 1.0, 1.05, 11


def verdict(value, goal):
    return "met" if value <= goal else "NOT met"


def load_text():
    return "/".join(f"{x:.1f}" for x in os.getloadavg())


def probe(xprobe, env, *args):
    r = subprocess.run([xprobe, *map(str, args)], env=env, capture_output=True, text=True, timeout=120)
    if r.returncode != 0:
        raise TestFailure(f"x_probe {args[0]} failed ({r.returncode})")
    return r.stdout.split()


def tree(pid):
    """pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    ppid = int(f.read().rsplit(")", 1)[1].split()[1])
                children.setdefault(ppid, []).append(int(entry))
            except (OSError, IndexError, ValueError):
                pass
    out, todo = [], [pid]
    while todo:
        p = todo.pop()
        out.append(p)
        todo.extend(children.get(p, []))
    return out


def pss_kib(pid):
    total = 0
    for p in tree(pid):
        try:
            with open(f"/proc/{p}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Pss:"):
                        total += int(line.split()[1])
        except OSError:
            pass
    return total


def one_start(argv, title, xprobe, env, out_path):
    """Seconds to the page drawn, seconds to load-finished (when the program
    reports it, else None), PSS in KiB."""
    with open(out_path, "w") as out:
        t0 = time.monotonic()
        proc = subprocess.Popen(argv, env=env, stdout=out, stderr=subprocess.DEVNULL,
                                start_new_session=True)
    try:
        wid = probe(xprobe, env, "window", title, 60)[0]
        t1 = float(probe(xprobe, env, "colour", wid, 680, 8, 115, 70, *PRIMARY, 800, 60)[0])
        time.sleep(1.5)  # let the processes settle before reading memory
        loaded = None
        with open(out_path) as f:
            for line in f:
                if line.startswith("load-finished "):
                    loaded = float(line.split()[1]) - t0
        return t1 - t0, loaded, pss_kib(proc.pid)
    finally:
        os.killpg(proc.pid, signal.SIGTERM)
        try:
            proc.wait(timeout=10)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()


def startup(app, bare, xprobe, dist, runs):
    s = Session("bench-startup", app, "/tmp", window_manager=False)
    try:
        s.start_display()
        env = s.env()
        results = {"app": [], "bare": []}
        out_path = os.path.join(s.tmp, "stdout.txt")
        load_before = load_text()
        programs = [("app", [app], "Tessaray-Corvelle"), ("bare", [bare, dist], "bare-webkit")]
        for i in range(runs + 1):
            # Each round swaps which starts first, so neither always finds the
            # caches the other one left.
            for name, argv, title in programs if i % 2 == 0 else programs[::-1]:
                r = one_start(argv, title, xprobe, env, out_path)
                if i > 0:  # the first round warms the caches
                    results[name].append(r)
        med = {k: (statistics.median(r[0] for r in v), statistics.median(r[2] for r in v)) for k, v in results.items()}
        print(f"start-up, {runs} rounds alternating the application and the bare window "
              f"(load average 1/5/15 min {load_before} before, {load_text()} after, on {os.cpu_count()} CPUs):")
        print(f"  to page drawn, median: application {med['app'][0]*1000:.0f} ms, "
              f"bare WebKitGTK window {med['bare'][0]*1000:.0f} ms")
        loaded = [r[1] for r in results["bare"] if r[1] is not None]
        if loaded:
            print(f"  bare window to load-finished: median {statistics.median(loaded)*1000:.0f} ms "
                  f"(the page is drawn {statistics.median(r[0] - r[1] for r in results['bare'] if r[1])*1000:.0f} ms later)")
        print(f"  PSS over UI + web processes, median: application {med['app'][1]/1024:.0f} MiB, "
              f"bare {med['bare'][1]/1024:.0f} MiB")
        time_ratio, pss_ratio = med["app"][0] / med["bare"][0], med["app"][1] / med["bare"][1]
        print(f"ratio start-up application / bare window: {time_ratio:.2f} (goal <= {START_GOAL}) "
              f"{verdict(time_ratio, START_GOAL)}")
        print(f"ratio PSS application / bare window: {pss_ratio:.2f} (goal <= {PSS_GOAL}) {verdict(pss_ratio, PSS_GOAL)}")
    finally:
        s.stop()


NAME_BAR, PREVIEW = (290, 110, 480, 40), (290, 170, 480, 300)
# The first row of the list, marked as the current shot once a list is drawn;
# the mark's green is found nowhere in the folder chooser.
FIRST_ROW, CURRENT_ROW = (15, 85, 245, 60), (220, 244, 220)
IMAGE_BUTTON, RAW_BUTTON = (740, 25), (740, 60)
PICTURE_KINDS = {"small": "320x213", "24 MP": "6000x4000"}
COLOURS = [("200,20,20", "20,20,150"), ("0,110,110", "240,120,180"), ("110,60,0", "90,140,0"),
           ("40,40,40", "250,250,200"), ("150,0,150", "0,200,90"), ("20,90,200", "220,180,20")]
PRESSES = 14
# The floor's page: one line of bold text where the name bar stands, which
# "j" changes; nothing else.
FLOOR_PAGE = """<!DOCTYPE html>
<html><head><meta charset="UTF-8"><title>floor</title>
<style>body { margin: 0; font-family: sans-serif; }
#t { position: absolute; left: 300px; top: 112px; font-size: 30px; font-weight: 700; }</style></head>
<body><div id="t">DSC_00000</div>
<script>let n = 0
addEventListener('keydown', (e) => { if (e.key === 'j') t.textContent = 'DSC_' + String(++n).padStart(5, '0') })
</script></body></html>
"""


def make_pictures(root, kind):
    """Noisy gradients of camera size or small, made now (never committed)."""
    paths = []
    for i, (a, b) in enumerate(COLOURS):
        path = os.path.join(root, f"picture-{kind.replace(' ', '')}-{i}.jpg")
        subprocess.run(["convert", "-size", PICTURE_KINDS[kind], f"gradient:rgb({a})-rgb({b})", "-attenuate", "0.4",
                        "+noise", "Gaussian", "-quality", "90", path], check=True)
        paths.append(path)
    return paths


def make_folders(root, shots, pictures, raw_sample=None):
    """shots camera-style names as hard links to the pictures (no disk cost),
    neighbours in the list's order (open_folder sorts by name) never sharing
    a picture, so that every "j" and ArrowDown changes the preview. With a
    RAW sample, a RAW folder too, as a card holds them: pairs, and of every 20
    shots one image alone and one RAW file alone (listed at the end). Returns
    the image folder, the RAW folder (or None) and the number of images."""
    images = os.path.join(root, "jpg")
    raws = os.path.join(root, "raw") if raw_sample else None
    os.makedirs(images)
    if raws:
        os.makedirs(raws)
    rank = 0
    for i in range(shots):
        if not raws or i % 20 != 19:
            os.link(pictures[rank % len(pictures)], os.path.join(images, f"DSC_{i:05d}.JPG"))
            rank += 1
        if raws and i % 20 != 9:
            os.link(raw_sample, os.path.join(raws, f"DSC_{i:05d}.ARW"))
    return images, raws, rank


def timed_pick(s, xprobe, button_xy, folder, attempts=3):
    """Picks folder in the chooser as Session.pick_folder does, but x_probe
    sends the Return and watches for the list's first row marked current, so
    start and end come from one clock with no poll in between. Seconds."""
    def submit(dialog):
        args = [dialog, "Return", s.window, *FIRST_ROW, *CURRENT_ROW, 1000, 180]
        r = subprocess.run([xprobe, "key-colour", *map(str, args)],
                           env=s.env(), capture_output=True, text=True, timeout=200)
        if r.returncode == 0:
            sent, drawn = map(float, r.stdout.split())
            return drawn - sent
        if r.returncode != 3:  # 3: the dialog stayed open
            raise TestFailure(f"x_probe key-colour failed ({r.returncode}) opening {folder}")
        return None
    return s.pick_folder(button_xy, folder, attempts, submit=submit)


def list_cleared(s):
    wait_for("the list to be empty", lambda: s.screenshot().count(FIRST_ROW, CURRENT_ROW, tolerance=6, step=2) == 0,
             timeout=60)


def probe_page(dist, root):
    """A copy of the page that loads probe.js first, for the test-page hook."""
    page = os.path.join(root, "page")
    shutil.copytree(dist, page)
    shutil.copy(os.path.join(HERE, "probe.js"), page)
    index = os.path.join(page, "index.html")
    html = open(index, encoding="utf-8").read()
    at = html.index("<script type=\"module\"")
    with open(index, "w", encoding="utf-8") as f:
        f.write(html[:at] + '<script type="module" src="/probe.js"></script>\n    ' + html[at:])
    return page


def read_probe(s, xprobe):
    """Presses F12 and reads the probe's results from the dialog's title."""
    before = s.windows()
    s.key("F12")
    try:
        dialog = wait_for("the probe's dialog", lambda: next(iter(s.windows() - before), None), timeout=10)
    except TestFailure:
        return None  # no test-page hook in this build: no probe
    title = s.xdo("getwindowname", dialog).strip()
    s.key("Escape", window=dialog)
    wait_for("the probe's dialog to close", lambda: dialog not in s.windows(), timeout=10)
    return json.loads(title[len("TCPROBE "):]) if title.startswith("TCPROBE ") else None


def session_case(app, xprobe, dist, case, pictures, raw_sample):
    """One window with the case's folders: opening times, then "j" and
    ArrowDown timings from outside (key to pixels) and, with the probe, their
    phases."""
    shots, kind, two, presses, arrows, openings = (case[k] for k in
                                                   ("shots", "kind", "two", "presses", "arrows", "openings"))
    s = Session(f"bench-{shots}-{kind.replace(' ', '')}{'-two' if two else ''}", app, "/tmp")
    out = {"j": [], "down": [], "open": [], "phases": None, "load": load_text()}
    try:
        s.start_display()
        folder, raws, images = make_folders(s.tmp, shots, pictures[kind], raw_sample if two else None)
        empty = os.path.join(s.tmp, "empty")
        os.makedirs(empty)
        s.start_app({"TC_E2E_PAGE_DIR": probe_page(dist, s.tmp)})
        wait_for("the page", lambda: s.screenshot().count((680, 8, 115, 30), PRIMARY, step=2) > 400, timeout=60)
        env = s.env()
        # Opening: from Return in the chooser to the list drawn; an empty
        # folder between samples clears the list.
        for n in range(max(openings, 1)):
            if n > 0:
                s.pick_folder(IMAGE_BUTTON, empty)
                list_cleared(s)
            out["open"].append(timed_pick(s, xprobe, IMAGE_BUTTON, folder))
        if not openings:
            out["open"] = []
        if raws:
            s.pick_folder(RAW_BUTTON, raws)
        time.sleep(1.5 if raws else 1.0)
        rest = 1.5 if kind == "24 MP" else 0.6
        for keysym, key, n in (("j", "j", presses), ("Down", "down", arrows)):
            for _ in range(n):
                s.focus()
                r = probe(xprobe, env, "key-change2", s.window, *NAME_BAR, *PREVIEW, keysym, 60)
                sent, listed = float(r[0]), float(r[1])
                shown = float(r[2]) if r[2] != "none" else None
                out[key].append((sent, listed, shown))
                # A random part spreads the presses over the display's frame
                # ticks; presses at a fixed beat would all meet the same phase
                # and move a run's median by up to a frame.
                time.sleep(rest + random.uniform(0, 0.034))
        left = len([n for n in os.listdir(folder) if n.endswith(".JPG")])  # not .del
        if left != images - presses:
            raise TestFailure(f"{images - left} files moved for {presses} presses")
        runs = read_probe(s, xprobe)
        if runs:
            out["phases"] = phases(runs, out)
        return out
    finally:
        s.stop()


def floor_case(bare, xprobe, presses):
    """The bare WebKitGTK window with FLOOR_PAGE: key to the line redrawn."""
    s = Session("bench-floor", bare, "/tmp")
    try:
        s.start_display()
        page = os.path.join(s.tmp, "floor")
        os.makedirs(page)
        with open(os.path.join(page, "index.html"), "w", encoding="utf-8") as f:
            f.write(FLOOR_PAGE)
        env = s.env()
        s.app = subprocess.Popen([bare, page], env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                                 start_new_session=True)
        s.window = probe(xprobe, env, "window", "bare-webkit", 60)[0]
        s.update_origin()
        probe(xprobe, env, "colour", s.window, *NAME_BAR, 0, 0, 0, 200, 60)
        time.sleep(1.0)
        times = []
        for _ in range(presses):
            s.focus()
            sent, changed = map(float, probe(xprobe, env, "key-change", s.window, *NAME_BAR, "j", 60))
            times.append((changed - sent) * 1000)
            time.sleep(0.6 + random.uniform(0, 0.034))
        return times
    finally:
        s.stop()


def phases(runs, out):
    """Per key press, on one clock: calls (key in the page to the listing's
    reply), Vue (reply to the DOM patched), layout, frame to pixels (layout
    done to the name bar redrawn), preview fetch and decode-to-pixels."""
    offset = (time.time() - time.monotonic()) * 1000  # page clock minus x_probe's
    pressed = [("j", t) for t in out["j"]] + [("ArrowDown", t) for t in out["down"]]
    result = {"j": [], "ArrowDown": []}
    for r, (key, (sent, listed, shown)) in zip(runs, pressed):
        if r["key"] != key or "patched" not in r:
            continue
        listing = [c for c in r["calls"] if c[0] == "open_folder"]
        reply = listing[0][2] if listing else r["t"]
        forced = r["layoutEnd"] - r["layoutStart"] if "layoutStart" in r else 0
        p = {"key delivery": r["t"] - (sent * 1000 + offset), "calls": reply - r["t"],
             "Vue": r["patched"] - reply - forced, "layout": forced + r["laidOut"] - r["patched"],
             "of which style": r.get("forcedStyle", 0) + r.get("patchStyle", 0),
             "frame to pixels": listed * 1000 + offset - r["laidOut"]}
        if "rendering" in r:
            p["  of which to the rendering update"] = r["rendering"] - r["laidOut"]
        # Each call's round trip; the preview's join, asked during the update,
        # answers only after the frame.
        for name, start, *end in r["calls"]:
            label = f"  {name.replace('plugin%3Apath%7C', '')}"
            while label in p:
                label += " again"
            if end:
                p[label] = end[0] - start
        if r.get("picture") and shown:
            p["preview fetch"] = r["picture"][1] - r["picture"][0]
            p["preview decode to pixels"] = shown * 1000 + offset - r["picture"][1]
        result[key].append(p)
    return result


def med(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else float("nan")


def plan_cases(j_only):
    one = [("50", 50, "small", PRESSES, 0, 0), ("5000", 5000, "small", PRESSES, PRESSES, 3),
           ("5000 24MP", 5000, "24 MP", PRESSES, 0, 0), ("10000", 10000, "small", PRESSES, 0, 0),
           ("50000", 50000, "small", 3, 0, 3)]
    two = [("50", 50, "small", PRESSES, 0, 0), ("5000", 5000, "small", PRESSES, PRESSES, 0),
           ("5000 24MP", 5000, "24 MP", PRESSES, 0, 0)]
    cases = {}
    for layout, rows in (("one folder", one), ("two folders", two)):
        for name, shots, kind, presses, arrows, openings in rows:
            if j_only and name not in ("50", "5000", "5000 24MP"):
                continue
            cases[(layout, name)] = {"shots": shots, "kind": kind, "two": layout == "two folders",
                                     "presses": presses, "arrows": arrows, "openings": openings}
    return cases


def j_and_open(app, bare, xprobe, dist):
    cases = plan_cases(os.environ.get("TC_BENCH_J_ONLY") == "1")
    root = tempfile.mkdtemp(prefix="tc-bench-pictures-")
    try:
        # Made once for the run: a 24 MP picture takes seconds to make.
        pictures = {kind: make_pictures(root, kind) for kind in sorted({c["kind"] for c in cases.values()})}
        raw_sample = os.path.join(root, "sample.ARW")
        with open(raw_sample, "wb") as f:
            f.write(b"II*\0" + b"raw" * 32)
        floor_load = [load_text()]
        floor = floor_case(bare, xprobe, PRESSES)
        results = {k: session_case(app, xprobe, dist, c, pictures, raw_sample) for k, c in cases.items()}
        floor_load.append(load_text())
        floor += floor_case(bare, xprobe, PRESSES)
    finally:
        shutil.rmtree(root, ignore_errors=True)
    floor_ms = statistics.median(floor)
    half = len(floor) // 2
    print(f"key presses in the real window ({os.cpu_count()} CPUs; load average 1/5/15 min beside each case):")
    print(f"  floor, a key to a one-line text change drawn in the bare WebKitGTK window: median {floor_ms:.0f} ms "
          f"(before the cases {statistics.median(floor[:half]):.0f} ms, load {floor_load[0]}; "
          f"after {statistics.median(floor[half:]):.0f} ms, load {floor_load[1]})")
    ms = lambda xs: med([(b - a) * 1000 for a, b, _ in xs])
    pic = lambda xs: med([(c - a) * 1000 if c else None for a, _, c in xs])
    j = {k: ms(v["j"]) for k, v in results.items()}
    shown = {k: pic(v["j"]) for k, v in results.items()}
    down = {k: ms(v["down"]) for k, v in results.items() if v["down"]}
    for (layout, name), v in results.items():
        c = cases[(layout, name)]
        line = (f"  {c['shots']:,} shots, {c['kind']} pictures, {layout} (load {v['load']}): "
                f'"j" median of {len(v["j"])} to the list {j[(layout, name)]:.0f} ms '
                f"({j[(layout, name)] / floor_ms:.2f} x floor), to the preview {shown[(layout, name)]:.0f} ms")
        if (layout, name) in down:
            line += f"; ArrowDown to the list {down[(layout, name)]:.0f} ms"
        if v["open"]:
            line += ("; opening (Return in the chooser to the list drawn) median "
                     f"{statistics.median(v['open']):.2f} s of " + "/".join(f"{t:.2f}" for t in v["open"]))
        print(line)
    layout_ms = {}
    for (layout, name), v in results.items():
        if not v["phases"]:
            continue
        for key, rows in v["phases"].items():
            if not rows:
                continue
            names = list(dict.fromkeys(n for r in rows for n in r))
            print(f"  phases of {key} at {name} shots, {layout} (median ms): " +
                  ", ".join(f"{n} {med([r.get(n) for r in rows]):.1f}" for n in names))
            if key == "j":
                layout_ms[(layout, name)] = max(med([r["layout"] for r in rows]), 0.5)  # whole ms on the page's clock
    if not layout_ms:
        print("  (no phases: this build has no test-page hook; configure with TC_BUILD_TESTS=ON)")
    goals = []
    for layout in ("one folder", "two folders"):
        k = lambda name: (layout, name)
        if k("5000") not in j:
            continue
        print(f'  "j" to the list against the floor, {layout}: at 50 shots {j[k("50")] / floor_ms:.2f}, '
              f'at 5,000 {j[k("5000")] / floor_ms:.2f} (the part that grows with the list: '
              f'{j[k("5000")] - j[k("50")]:.0f} ms)')
        goals += [
            (f'ratio "j" to the list at 5,000 / at 50, {layout}', j[k("5000")] / j[k("50")], 1.5),
            (f'ratio "j" to the list with 24 MP / with small pictures at 5,000, {layout}',
             j[k("5000 24MP")] / j[k("5000")], 1.3),
            (f'ratio "j" to the preview drawn with 24 MP / with small pictures at 5,000, {layout}',
             shown[k("5000 24MP")] / shown[k("5000")], 1.3),
            (f'ratio ArrowDown at 5,000 / "j" at 50, {layout}', down[k("5000")] / j[k("50")], 1.1),
        ]
    if ("one folder", "50000") in results:
        opening = lambda name: statistics.median(results[("one folder", name)]["open"])
        goals.append(("ratio opening 50,000 / opening 5,000", opening("50000") / opening("5000"), 11))
    if ("one folder", "10000") in layout_ms and ("one folder", "5000") in layout_ms:
        goals.append(("ratio layout after a row change at 10,000 / at 5,000",
                      layout_ms[("one folder", "10000")] / layout_ms[("one folder", "5000")], 2.2))
    for name, value, goal in goals:
        print(f"{name}: {value:.2f} (goal <= {goal}) {verdict(value, goal)}")
    for layout in ("one folder", "two folders"):
        for name, kind in (("5000", "small"), ("5000 24MP", "24 MP")):
            if (layout, name) not in j:
                continue
            for what, value in (("the list", j[(layout, name)]), ("the preview drawn", shown[(layout, name)])):
                print(f'"j" to {what} at 5,000 shots, {kind} pictures, {layout}: {value:.0f} ms (goal under 100 ms) '
                      f"{'met' if value < 100 else 'NOT met'}")


def main():
    app, bare, xprobe, dist = sys.argv[1:5]
    runs = max(int(sys.argv[5]) if len(sys.argv) > 5 else MIN_RUNS, MIN_RUNS)
    probe_app = sys.argv[6] if len(sys.argv) > 6 else app
    if os.environ.get("TC_BENCH_SKIP_STARTUP") != "1":
        startup(app, bare, xprobe, dist, runs)
    j_and_open(probe_app, bare, xprobe, dist)


if __name__ == "__main__":
    sys.exit(main())
