"""A list box on a real X server: xdotool clicks, Shift- and Ctrl-clicks, drags and wheels a
multiple-selection list in a zuxmlwindow window on an Xvfb of its own (no window manager), and
the list's posted events, as the tool prints them, are those the headless run of the same
input gives (ListPainting.ScriptedInputThroughTheWindowMovesTheCurrentRowOnScreen and the
ListBox tests).

usage: test_list_x11.py ZUXMLWINDOW STYLE_PACK WINDOW_XML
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

# The list's name left out; move orders cut after the fifth row. The drag's press lands on the
# current row, which in a multiple selection posts the selection again.
EXPECTED = [
    "list selection current 3 selected 3",
    "list selection current 6 selected 3,4,5,6",
    "list selection current 1 selected 1,3,4,5,6",
    "list scroll first 1",
    "list scroll first 2",
    "list selection current 2 selected 2",
    "list selection current 2 selected 2",
    "list move order row 0,row 1,row 3,row 2,row 4",
    "list move order row 0,row 1,row 3,row 4,row 2",
    "list moveend",
]


def main():
    tool, pack, xml = sys.argv[1:4]
    server, env = xvfb.start()
    if server is None:
        return xvfb.SKIP
    window = subprocess.Popen([tool, "--style", pack, "--size", "300x220", "--resizable", xml], env=env, stdout=subprocess.PIPE,
                              stderr=subprocess.PIPE, text=True)
    lines = queue.Queue()
    threading.Thread(target=lambda: [lines.put(l.strip()) for l in window.stdout], daemon=True).start()
    events = []
    state = {}

    def pump(until, what, seconds=60):
        deadline = time.monotonic() + seconds
        block = []
        while time.monotonic() < deadline:
            if until():
                return
            try:
                line = lines.get(timeout=0.2)
            except queue.Empty:
                continue
            if os.environ.get("ZU_LIST_X11_DEBUG"):
                print("<", line, file=sys.stderr)
            if line.startswith("list "):
                events.append(line)
            elif line.startswith("geometry ") or line.startswith("listbox "):
                block.append(line)
            elif line == "end" and block:
                g = block[0].split()
                state.update(x=int(g[1]), y=int(g[2]))
                for b in block[1:]:
                    if b.startswith("listbox "):
                        state["list"] = tuple(int(v) for v in b.split()[2:9])
                block = []
        raise AssertionError("timed out waiting for " + what + "; events " + repr(events))

    def row(index, first=0):
        ox, oy, cx1, cy1, cx2, _, rh = state["list"]
        return (state["x"] + ox + cx2 - 20, state["y"] + oy + cy1 + (index - first) * rh + rh // 2)

    def xdo(*steps):
        subprocess.run(["xdotool"] + [str(s) for s in steps], env=env, check=True)

    def click(point, key=None):
        steps = ["mousemove", point[0], point[1], "sleep", "0.1"]
        if key:
            steps += ["keydown", key, "sleep", "0.05"]
        steps += ["mousedown", "1", "sleep", "0.1", "mouseup", "1", "sleep", "0.05"]
        if key:
            steps += ["keyup", key]
        xdo(*steps)

    failures = []
    try:
        pump(lambda: "list" in state, "the window with its list")
        ox, oy, cx1, cy1, _, _, _ = state["list"]
        # The first press after the window appears goes astray on this backend; one on the
        # list's border changes nothing.
        click((state["x"] + ox, state["y"] + oy))
        click(row(3))
        pump(lambda: len(events) >= 1, "the click")
        click(row(6), "shift")
        pump(lambda: len(events) >= 2, "the Shift-click")
        click(row(1), "ctrl")
        pump(lambda: len(events) >= 3, "the Ctrl-click")
        point = row(1)
        xdo("mousemove", point[0], point[1], "sleep", "0.1", "click", "5", "sleep", "0.1", "click", "5")
        pump(lambda: len(events) >= 5, "the wheel")
        # Rows 0 and 1 are above the view now; row 2 is the first shown.
        click(row(2, 2))
        pump(lambda: len(events) >= 6, "the click after scrolling")
        a, b = row(2, 2), row(4, 2)
        # Past the double-click time, so the drag starts with a plain press.
        xdo("sleep", "0.7", "mousemove", a[0], a[1], "sleep", "0.1", "mousedown", "1", "sleep", "0.1", "mousemove", a[0],
            a[1] + 20, "sleep", "0.1", "mousemove", b[0], b[1], "sleep", "0.1", "mouseup", "1")
        pump(lambda: len(events) >= len(EXPECTED), "the drag")

        def plain(e):
            words = e.split(" ")
            return " ".join(words[:2] + words[3:]).split(",row 5")[0]

        if [plain(e) for e in events] != EXPECTED:
            failures.append("events:\n  " + "\n  ".join(events))
    except AssertionError as e:
        failures.append(str(e))
    finally:
        window.kill()
        err = window.stderr.read()
        xvfb.stop(server)
    if failures:
        print("\n".join(failures))
        print(err)
        return 1
    print("list input followed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
