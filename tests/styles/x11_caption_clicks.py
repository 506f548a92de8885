"""Caption clicks on a real X server: xdotool clicks Maximize, double-clicks the caption,
clicks Collapse and Close of a zuxmlwindow window on an Xvfb of its own (no window manager),
and the window's geometry, as the server reports it, follows each click. A window that is not
resizable first shows that it comes to rest.

usage: x11_caption_clicks.py ZUXMLWINDOW STYLE_PACK WINDOW_XML
Exits 77 (skipped) when Xvfb or xdotool is missing, 1 when ZU_REQUIRE_DISPLAY=1."""
import os
import queue
import subprocess
import sys
import threading
import time

sys.dont_write_bytecode = True  # no cache beside the sources
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402


def main():
    tool, pack, xml = sys.argv[1:4]
    server, env = xvfb.start()
    if server is None:
        return xvfb.SKIP
    failures = []
    # A window of a size other than its contents' minimal one comes to rest at its minimal
    # size: its first report (made by a timer, which a loop busy resizing never reaches) comes.
    fixed = subprocess.Popen([tool, "--style", pack, "--size", "300x200", xml], env=env, stdout=subprocess.PIPE,
                             stderr=subprocess.DEVNULL, text=True)
    reports = queue.Queue()
    threading.Thread(target=lambda: [reports.put(l.strip()) for l in fixed.stdout], daemon=True).start()
    try:
        line = reports.get(timeout=60)
        if not line.startswith("geometry "):
            failures.append("the fixed-size window reported " + repr(line))
    except queue.Empty:
        failures.append("the fixed-size window never came to rest")
    fixed.kill()
    fixed.wait(timeout=10)
    window = subprocess.Popen([tool, "--style", pack, "--size", "300x200", "--resizable", xml], env=env,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l.strip()) for l in window.stdout], daemon=True).start()
    state = {}

    def wait(predicate, what):
        # Reports come in blocks ending with "end"; waits for one the predicate accepts.
        deadline = time.monotonic() + 60
        block = []
        while time.monotonic() < deadline:
            try:
                line = lines.get(timeout=0.5)
            except queue.Empty:
                continue
            if line == "closed":
                state.clear()
                state["closed"] = True
                if predicate(state):
                    return
                continue
            if line.startswith("geometry ") or line.startswith("button "):
                block.append(line)
                continue
            if line != "end" or not block:
                continue
            g = block[0].split()
            state.clear()
            state.update(x=int(g[1]), y=int(g[2]), w=int(g[3]), h=int(g[4]), maximized=g[6] == "1",
                         collapsed=g[8] == "1", buttons={})
            for b in block[1:]:
                p = b.split()
                state["buttons"][p[1]] = tuple(int(v) for v in p[2:6])
            block = []
            if predicate(state):
                return
        raise AssertionError("timed out waiting for " + what + "; last report " + repr(state))

    def click(name, repeat=1):
        bx, by, bw, bh = state["buttons"][name]
        point = (state["x"] + bx + bw // 2, state["y"] + by + bh // 2)
        press(point, repeat)

    def press(point, repeat=1):
        # Plain clicks; a double click's two within 80 ms.
        subprocess.run(["xdotool", "mousemove", str(point[0]), str(point[1]), "click", "--repeat", str(repeat),
                        "--delay", "80", "1"], env=env, check=True)

    try:
        wait(lambda s: s.get("w") == 300 and "Maximize" in s.get("buttons", {}), "the window with its buttons")
        restored = (state["x"], state["y"], state["w"], state["h"])
        order = sorted(state["buttons"], key=lambda n: -state["buttons"][n][0])
        if order[:3] != ["Close", "Maximize", "Minimize"]:
            failures.append("buttons right to left: %r" % order)
        click("Maximize")
        wait(lambda s: s.get("maximized") and s["w"] == 1024 and s["h"] == 768, "the maximized window")
        click("Maximize")
        wait(lambda s: s.get("maximized") is False and (s["x"], s["y"], s["w"], s["h"]) == restored, "the restore")
        # A collapsable window collapses on a double click on its caption, left of the buttons.
        left = min(b[0] for b in state["buttons"].values())
        bx, by, bw, bh = state["buttons"]["Close"]
        press((state["x"] + left // 2, state["y"] + by + bh // 2), repeat=2)
        wait(lambda s: s.get("collapsed") and s["h"] < restored[3], "the collapsed window")
        click("Collapse")
        wait(lambda s: s.get("collapsed") is False and s["h"] == restored[3], "the expanded window")
        click("Close")
        wait(lambda s: s.get("closed"), "the close")
        if window.wait(timeout=10) != 0:
            failures.append("zuxmlwindow ended with %d" % window.returncode)
    except AssertionError as e:
        failures.append(str(e))
    finally:
        if window.poll() is None:
            window.kill()
        err = window.stderr.read()
        xvfb.stop(server)
    if failures:
        print("\n".join(failures))
        print(err)
        return 1
    print("caption clicks followed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
