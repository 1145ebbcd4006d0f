#!/usr/bin/env python3
"""Start-up and "j" benchmark of the real window; run on demand (not a test).

1. Start-up: time from exec to the page drawn (both "选择目录" buttons painted,
   which follows the page's load-finished) and PSS summed over the UI process
   and its WebKit processes, for the application and for a bare WebKitGTK
   window serving the same page under the same app:// scheme, alternated in
   one run; printed as medians and ratios (goal: at most 1.2).
2. "j" and ArrowDown at 50, 5,000, 10,000 and 50,000 shots, with small and
   with camera-size (24 MP) pictures made by /usr/bin/convert now: time from
   the key to the updated list (the name bar redrawn) and to the next preview
   drawn, and the time from the chooser's Return to the list drawn. A build
   with the test-page hook (TC_BUILD_TESTS=ON) serves a copy of the page that
   loads probe.js, which splits each key press into its phases (calls,
   Vue, layout with its style share, frame to pixels, preview fetch and
   decode) and times each call's round trip. Prints the
   ratios against their goals with the load average.
   TC_BENCH_SKIP_STARTUP=1 leaves out part 1; TC_BENCH_J_ONLY=1 runs only
   the 50, 5,000 and 5,000-24MP cases of part 2.

usage: startup_bench.py APP BARE_WINDOW X_PROBE DIST_DIR [RUNS] [PROBE_APP]
   PROBE_APP: the test executable (tessaray-corvelle-e2e), which has the
   test-page hook; part 2 runs it when given, part 1 always runs APP.
"""

import json
import os
import random
import shutil
import signal
import statistics
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "../../tests/e2e"))
from e2e_lib import Session, TestFailure, wait_for  # noqa: E402

PRIMARY = (64, 158, 255)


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
        load_before = os.getloadavg()[0]
        for i in range(runs + 1):
            for name, argv, title in (("app", [app], "Tessaray-Corvelle"), ("bare", [bare, dist], "bare-webkit")):
                r = one_start(argv, title, xprobe, env, out_path)
                if i > 0:  # the first round warms the caches
                    results[name].append(r)
        med = {k: (statistics.median(r[0] for r in v), statistics.median(r[2] for r in v)) for k, v in results.items()}
        print(f"load average (1 min) {load_before:.1f} before, {os.getloadavg()[0]:.1f} after, on {os.cpu_count()} CPUs")
        print(f"start-up to page drawn, median of {runs}: application {med['app'][0]*1000:.0f} ms, "
              f"bare WebKitGTK window {med['bare'][0]*1000:.0f} ms, ratio {med['app'][0]/med['bare'][0]:.2f}")
        loaded = [r[1] for r in results["bare"] if r[1] is not None]
        if loaded:
            print(f"bare window to load-finished: median {statistics.median(loaded)*1000:.0f} ms "
                  f"(the page is drawn {statistics.median(r[0] - r[1] for r in results['bare'] if r[1])*1000:.0f} ms later)")
        print(f"PSS over UI + web processes: application {med['app'][1]/1024:.0f} MiB, "
              f"bare {med['bare'][1]/1024:.0f} MiB, ratio {med['app'][1]/med['bare'][1]:.2f}")
    finally:
        s.stop()


NAME_BAR, PREVIEW = (290, 110, 480, 40), (290, 170, 480, 300)
PICTURE_KINDS = {"small": "320x213", "24 MP": "6000x4000"}
COLOURS = [("200,20,20", "20,20,150"), ("0,110,110", "240,120,180"), ("110,60,0", "90,140,0"),
           ("40,40,40", "250,250,200"), ("150,0,150", "0,200,90"), ("20,90,200", "220,180,20")]


def make_pictures(root, kind):
    """Noisy gradients of camera size or small, made now (never committed)."""
    paths = []
    for i, (a, b) in enumerate(COLOURS):
        path = os.path.join(root, f"picture-{kind.replace(' ', '')}-{i}.jpg")
        subprocess.run(["convert", "-size", PICTURE_KINDS[kind], f"gradient:rgb({a})-rgb({b})", "-attenuate", "0.4",
                        "+noise", "Gaussian", "-quality", "90", path], check=True)
        paths.append(path)
    return paths


def make_folder(root, shots, pictures):
    """shots camera-style names, hard links to the pictures (no disk cost),
    neighbours in the list's order (open_folder sorts by name) never sharing
    a picture, so that every "j" and ArrowDown changes the preview."""
    folder = os.path.join(root, "jpg")
    os.makedirs(folder)
    for i in range(shots):
        os.link(pictures[i % len(pictures)], os.path.join(folder, f"DSC_{i:05d}.JPG"))
    return folder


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


def session_case(app, xprobe, dist, shots, kind, presses, arrows=0):
    """One window with `shots` shots: opening time, then "j" and ArrowDown
    timings from outside (key to pixels) and, with the probe, their phases."""
    s = Session(f"bench-{shots}-{kind.replace(' ', '')}", app, "/tmp")
    out = {"j": [], "down": [], "open": None, "phases": None}
    try:
        s.start_display()
        folder = make_folder(s.tmp, shots, make_pictures(s.tmp, kind))
        s.start_app({"TC_E2E_PAGE_DIR": probe_page(dist, s.tmp)})
        wait_for("the page", lambda: s.screenshot().count((680, 8, 115, 30), PRIMARY, step=2) > 400, timeout=60)
        env = s.env()
        # Opening: from Return in the chooser to the list drawn.
        returned = []
        xdo = s.xdo

        def timed_xdo(*args, **kw):
            if args[:2] == ("key", "Return"):
                returned.append(time.monotonic())
            return xdo(*args, **kw)
        s.xdo = timed_xdo
        s.pick_folder((740, 25), folder)
        s.xdo = xdo
        # Watched once the dialog has gone (its pixels would cover the window);
        # a list drawn sooner is seen up to one poll of the dialog late.
        # The name bar's bold black name is drawn in the list's frame.
        drawn = float(probe(xprobe, env, "colour", s.window, *NAME_BAR, 0, 0, 0, 200, 600)[0])
        out["open"] = drawn - returned[-1]
        time.sleep(1.0)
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
        if left != shots - presses:
            raise TestFailure(f"{shots - left} files moved for {presses} presses")
        runs = read_probe(s, xprobe)
        if runs:
            out["phases"] = phases(runs, out)
        return out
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


def j_and_open(app, xprobe, dist, presses):
    load_before = os.getloadavg()
    plan = {
        "50": (50, "small", presses, 0),
        "5000": (5000, "small", presses, presses),
        "5000 24MP": (5000, "24 MP", presses, 0),
        "10000": (10000, "small", presses, 0),
        "50000": (50000, "small", 3, 0),
    }
    if os.environ.get("TC_BENCH_J_ONLY") == "1":
        plan = {k: plan[k] for k in ("50", "5000", "5000 24MP")}
    cases = {k: session_case(app, xprobe, dist, shots, kind, n, arrows=a) for k, (shots, kind, n, a) in plan.items()}
    load_after = os.getloadavg()
    ms = lambda xs: med([(b - a) * 1000 for a, b, _ in xs])
    j = {k: ms(v["j"]) for k, v in cases.items()}
    down = ms(cases["5000"]["down"])
    print(f"load average (1/5/15 min) before {load_before[0]:.1f}/{load_before[1]:.1f}/{load_before[2]:.1f}, "
          f"after {load_after[0]:.1f}/{load_after[1]:.1f}/{load_after[2]:.1f}, on {os.cpu_count()} CPUs")
    print(f'"j" to the list updated, median of {presses}: ' +
          ", ".join(f"{k} shots {v:.0f} ms" for k, v in j.items()))
    print(f"ArrowDown to the list updated at 5,000 shots: {down:.0f} ms")
    pic = lambda k: med([(c - a) * 1000 if c else None for a, _, c in cases[k]["j"]])
    print(f'"j" to the next preview drawn: 5,000 small {pic("5000"):.0f} ms, 5,000 24 MP {pic("5000 24MP"):.0f} ms')
    print("opening (Return in the chooser to the list drawn): " +
          ", ".join(f"{k} shots {v['open']:.2f} s" for k, v in cases.items() if k in ("5000", "50000")))
    layout = {}
    for k, v in cases.items():
        if not v["phases"]:
            continue
        for key, rows in v["phases"].items():
            if not rows:
                continue
            names = list(dict.fromkeys(n for r in rows for n in r))
            print(f"  phases of {key} at {k} shots (median ms): " +
                  ", ".join(f"{n} {med([r.get(n) for r in rows]):.1f}" for n in names))
            if key == "j":
                layout[k] = max(med([r["layout"] for r in rows]), 0.5)  # the page's clock counts whole ms
    if not layout:
        print("  (no phases: this build has no test-page hook; configure with TC_BUILD_TESTS=ON)")
    ratios = [
        ('"j" at 5,000 / "j" at 50', j["5000"] / j["50"], 1.5),
        ('"j" with 24 MP / with small pictures (5,000)', j["5000 24MP"] / j["5000"], 1.3),
        ('ArrowDown at 5,000 / "j" at 50', down / j["50"], 1.1),
    ]
    if "50000" in cases:
        ratios.append(("opening 50,000 / opening 5,000", cases["50000"]["open"] / cases["5000"]["open"], 11))
    if "10000" in layout and "5000" in layout:
        ratios.append(("layout after a row change at 10,000 / at 5,000", layout["10000"] / layout["5000"], 2.2))
    for name, value, goal in ratios:
        print(f"ratio {name}: {value:.2f} (goal <= {goal}) {'met' if value <= goal else 'NOT met'}")
    print(f'"j" at 5,000 shots: {j["5000"]:.0f} ms (goal under 100 ms)')


def main():
    app, bare, xprobe, dist = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 7
    probe_app = sys.argv[6] if len(sys.argv) > 6 else app
    if os.environ.get("TC_BENCH_SKIP_STARTUP") != "1":
        startup(app, bare, xprobe, dist, runs)
    j_and_open(probe_app, xprobe, dist, 14)


if __name__ == "__main__":
    sys.exit(main())
