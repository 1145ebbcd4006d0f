#!/usr/bin/env python3
"""Start-up and "j" benchmark of the real window; run on demand (not a test).

1. Start-up: time from exec to the page drawn (both "选择目录" buttons painted,
   which follows the page's load-finished) and PSS summed over the UI process
   and its WebKit processes, for the application and for a bare WebKitGTK
   window serving the same page under the same app:// scheme, alternated in
   one run; printed as medians and ratios (goal: at most 1.2).
2. "j" at N shots: time from the key to the updated list (the name bar
   redrawn after the reload), at 5,000 shots and at 50 as the baseline.

usage: startup_bench.py APP BARE_WINDOW X_PROBE DIST_DIR [RUNS]
"""

import os
import signal
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "../../tests/e2e"))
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


def j_latency(app, xprobe, shots, presses):
    s = Session(f"bench-j-{shots}", app, "/tmp")
    try:
        s.start_display()
        folder = os.path.join(s.tmp, "jpg")
        os.makedirs(folder)
        sample = os.path.join(s.tmp, "sample.jpg")
        subprocess.run(["convert", "-size", "16x16", "xc:rgb(200,20,20)", sample], check=True)
        data = open(sample, "rb").read()
        for i in range(shots):
            with open(os.path.join(folder, f"s{i:05d}.jpg"), "wb") as f:
                f.write(data)
        s.start_app()
        wait_for("the page", lambda: s.screenshot().count((680, 8, 115, 30), PRIMARY, step=2) > 400, timeout=60)
        s.pick_folder((740, 25), folder)
        wait_for("the list", lambda: s.screenshot().count((15, 85, 245, 60), (220, 244, 220), tolerance=6, step=2) > 50,
                 timeout=120)
        time.sleep(1.0)
        env = s.env()
        times = []
        for _ in range(presses):
            s.focus()
            sent, changed = map(float, probe(xprobe, env, "key-change", s.window, 290, 110, 480, 40, "j", 60))
            times.append(changed - sent)
            time.sleep(0.5)
        left = len([n for n in os.listdir(folder) if n.endswith(".jpg")])  # not .del
        if left != shots - presses:
            raise TestFailure(f"{shots - left} files moved for {presses} presses")
        return statistics.median(times)
    finally:
        s.stop()


def main():
    app, bare, xprobe, dist = sys.argv[1:5]
    runs = int(sys.argv[5]) if len(sys.argv) > 5 else 7
    startup(app, bare, xprobe, dist, runs)
    small = j_latency(app, xprobe, 50, 7)
    large = j_latency(app, xprobe, 5000, 7)
    print(f'"j" to updated list, median of 7: {large*1000:.0f} ms at 5,000 shots, '
          f"{small*1000:.0f} ms at 50 shots, ratio {large/small:.1f}")


if __name__ == "__main__":
    sys.exit(main())
