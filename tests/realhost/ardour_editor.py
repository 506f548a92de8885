#!/usr/bin/python3
"""Opens Brisca's editor inside Ardour's GUI under Xvfb and checks that it paints and goes away.

Usage: ardour_editor.py --module PLUGIN.so|BUNDLE.vst3 [--name PLUGIN] [--work DIR]

A session is prepared headless (ardour7-lua): a track with the plug-in inserted. Ardour's GUI
opens it on a private Xvfb screen with the dummy engine started by itself (its saved engine
state is written into the user config). The plug-in window is opened by double-clicking the
plug-in in the track's mixer strip; its pixels (xwd) must show the editor's panels and slider
bars, and tesseract must read the shape graph's caption. The window is closed the way a window
manager would (WM_DELETE_WINDOW), reopened, closed again and the plug-in removed from the track;
then no "zu..." thread may be left in Ardour's process and the server may hold no more clients
than before the editor first opened.
Every step waits for its condition with a deadline sized for a busy machine; a slow outside
tool that times out is run again (printed) until the step's deadline. A round whose failures are
all the host's or the X server's hiccups (a window that did not come, a click the GUI missed) is
run once more from scratch, printed; failing again fails with both rounds' causes. Any other
failure counts at once.
Prints one line per check ("ok ..." or "FAIL ..."); exits 0 when all passed, 77 with a reason
when a tool is missing, or 1 for that when ZU_REQUIRE_DISPLAY=1 (scripts/test).
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

import numpy as np

sys.dont_write_bytecode = True  # no cache of ardour_session beside it
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ardour_session as A  # noqa: E402

SKIP = 77
TOOLS = ("ardour", "ardour7-lua", "Xvfb", "xdotool", "xwd", "convert", "tesseract", "xrestop")
# One run of an outside tool; one that takes longer is run again while its step's deadline lasts.
TOOL_TIMEOUT = 120
# The GUI's steps on a busy machine: the session opening, a window mapping, text read from it.
OPEN_DEADLINE = 240
WINDOW_DEADLINE = 120
READ_DEADLINE = 300

CONFIG = '''<?xml version="1.0" encoding="UTF-8"?>
<Ardour>
  <Config>
    <Option name="hide-dummy-backend" value="0"/>
    <Option name="try-autostart-engine" value="1"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="Normal Speed" device="Silence" input-device="" output-device=""
               sample-rate="48000" buffer-size="1024" n-periods="0" input-latency="0" output-latency="0"
               lm-input="" lm-output="" active="1" use-buffered-io="0" midi-option="1 in, 1 out, Silence"
               lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
'''

LUA_INSERT = A.LUA_LOAD_WITH_PLUGIN + r'''
s:save_state("", false, false, false, false, false)
pl, p, tr = nil, nil, nil
collectgarbage()
close_session()
print("ZU exported")
'''

# Where the track's first processor sits in the mixer strip with a fresh UI config on a
# 1920x1080 screen (the main window is placed at the origin, there is no window manager).
STRIP_PLUGIN = (323, 215)


def wait_for(what, timeout, step=0.25):
    """Polls the condition until it answers or the deadline passes (then None)."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = what()
        if r:
            return r
        time.sleep(step)
    return None


class Round(A.Checks):
    """The checks of one round; each failure remembers whether the host or the X server may have
    missed a beat (hiccup) and what it was."""

    def __init__(self):
        super().__init__()
        self.causes = []

    def __call__(self, ok, what, detail="", hiccup=False):
        if not ok:
            self.causes.append((what + (": " + detail if detail else ""), hiccup))
        return super().__call__(ok, what, detail)

    def only_hiccups(self):
        return bool(self.causes) and all(h for _, h in self.causes)

    def summary(self):
        return "; ".join(c for c, _ in self.causes)


def read_xwd(path):
    """An xwd dump (ZPixmap, 24 or 32 bits a pixel, true colour) as rows x columns x RGB."""
    with open(path, "rb") as f:
        data = f.read()
    (header_size, _version, pixmap_format, _depth, width, height, _xoffset, byte_order, _unit, _bit_order, _pad,
     bits_per_pixel, bytes_per_line, _visual, red_mask, green_mask, blue_mask, _bits_rgb, _entries,
     ncolors) = struct.unpack(">20I", data[:80])
    if pixmap_format != 2 or bits_per_pixel not in (24, 32):
        raise ValueError("xwd: format %d, %d bits a pixel" % (pixmap_format, bits_per_pixel))
    start = header_size + 12 * ncolors
    rows = np.frombuffer(data, np.uint8, bytes_per_line * height, start).reshape(height, bytes_per_line)
    step = bits_per_pixel // 8
    px = rows[:, :width * step].reshape(height, width, step).astype(np.uint32)
    order = range(step) if byte_order == 0 else range(step - 1, -1, -1)
    value = sum(px[:, :, i] << (8 * k) for k, i in enumerate(order))

    def channel(mask):
        shift = (mask & -mask).bit_length() - 1
        return ((value & mask) >> shift).astype(np.uint8)
    return np.stack([channel(red_mask), channel(green_mask), channel(blue_mask)], axis=2)


def editor_painted(rgb):
    """The editor's colours and layout below the host's own bar: its pale blue-grey panels as
    most of the area, its blue slider bars, and both over the whole width (panels side by side).
    Answers (ok, what was measured)."""
    area = rgb[rgb.shape[0] // 10:].astype(int)
    r, g, b = area[:, :, 0], area[:, :, 1], area[:, :, 2]
    lum = (r + g + b) / 3
    pale = (lum > 160) & (lum < 250) & (b >= r + 5)
    bars = (b > 150) & (r < 110) & (g > 70) & (g < 150)
    thirds = [bars[:, k * area.shape[1] // 3:(k + 1) * area.shape[1] // 3].mean() for k in range(3)]
    ok = pale.mean() > 0.4 and bars.mean() > 0.03 and min(thirds[:2]) > 0.02
    return ok, "panels %.0f %%, bars %.1f %% (by thirds %s)" % (
        100 * pale.mean(), 100 * bars.mean(), " ".join("%.1f" % (100 * t) for t in thirds))


class X:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        self.display = display

    def run(self, *cmd, timeout=TOOL_TIMEOUT, env=None):
        """The tool's output, or None when it ran out of time (printed: the caller's wait runs it
        again while its deadline lasts)."""
        try:
            r = subprocess.run(cmd, env=env or self.env, capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            print("note: %s timed out after %d s; the step is tried again" % (cmd[0], timeout))
            return None
        return r.stdout

    def windows(self, name):
        return [w for w in (self.run("xdotool", "search", "--onlyvisible", "--name", name) or "").split() if w]

    def clients(self):
        out = self.run("xrestop", "-b", "-m", "1")
        return None if out is None else len(re.findall(r"^\s*res_base\s*:", out, re.M))

    def grab(self, window, work, tag):
        """The window's pixels, or None when the dump failed or timed out."""
        shot = os.path.join(work, tag + ".xwd")
        if self.run("xwd", "-silent", "-id", str(window), "-out", shot) is None or not os.path.exists(shot):
            return None
        try:
            return read_xwd(shot)
        except (ValueError, struct.error):
            return None

    def ocr(self, window, work, tag):
        """Text in the shape graph's corner of the window (its top right), or None on a timeout."""
        shot = os.path.join(work, tag + ".xwd")
        if self.run("xwd", "-silent", "-id", str(window), "-out", shot) is None:
            return None
        # The caption is dark text on a pale background: keep the dark pixels, black on white.
        # One thread: on a busy machine tesseract's own threads only wait for each other.
        env = dict(self.env, OMP_THREAD_LIMIT="1")
        text = ""
        for t in ("40%", "60%"):
            bw = os.path.join(work, tag + "-bw.png")
            if self.run("convert", "xwd:" + shot, "-gravity", "NorthEast", "-crop", "40%x20%+0+0", "+repage",
                        "-colorspace", "Gray", "-threshold", t, "-resize", "200%", bw) is None:
                return None
            read = self.run("tesseract", bw, "-", env=env)
            if read is None:
                return None
            text += read
        return text

    def delete_window(self, window):
        """Sends WM_DELETE_WINDOW, as a window manager's close button does."""
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XInternAtom.restype = ctypes.c_ulong
        x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
        x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]

        class ClientMessage(ctypes.Structure):
            _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                        ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                        ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                        ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 12)]

        d = x.XOpenDisplay(self.display.encode())
        if not d:
            return False
        ev = ClientMessage()
        ev.type = 33  # ClientMessage
        ev.window = int(window)
        ev.message_type = x.XInternAtom(d, b"WM_PROTOCOLS", 0)
        ev.format = 32
        ev.data[0] = x.XInternAtom(d, b"WM_DELETE_WINDOW", 0)
        ev.data[1] = 0  # CurrentTime
        x.XSendEvent(d, int(window), 0, 0, ctypes.byref(ev))
        x.XFlush(d)
        x.XCloseDisplay(d)
        return True


def zu_threads(pid):
    names = []
    try:
        for t in os.listdir("/proc/%d/task" % pid):
            try:
                with open("/proc/%d/task/%s/comm" % (pid, t)) as f:
                    n = f.read().strip()
            except OSError:
                continue
            if n.startswith("zu"):
                names.append(n)
    except OSError:
        pass
    return names


def start_xvfb():
    r, w = os.pipe()
    p = subprocess.Popen(["Xvfb", "-displayfd", str(w), "-screen", "0", "1920x1080x24", "-nolisten", "tcp"],
                         pass_fds=(w,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(w)
    data = b""
    while not data.endswith(b"\n"):
        chunk = os.read(r, 64)
        if not chunk:
            break
        data += chunk
    os.close(r)
    if not data.strip():
        p.kill()
        return None, None
    return p, ":" + data.decode().strip()


def ardour_pid(launcher_pid):
    """The GUI binary runs as a child of the launcher script (bash, then exec)."""
    out = subprocess.run(["pgrep", "-s", str(launcher_pid), "-f", "ardour-7"], capture_output=True,
                         text=True).stdout.split()
    return int(out[0]) if out else None


def gui_round(module, name, work, check):
    home = os.path.join(work, "home")
    os.makedirs(home, exist_ok=True)
    env = A.env_for(home)
    lib = A.ardour_lib()
    vst3 = module.endswith(".vst3")
    code, out = A.scan(module, env, lib)
    if not check(code == 0, "scanner indexes " + os.path.basename(module), out[-2000:]):
        return
    env["VST3_PATH" if vst3 else "LXVST_PATH"] = os.path.dirname(module)
    env.update({"ZU_SESSION_DIR": os.path.join(work, "session"), "ZU_FORMAT": "vst3" if vst3 else "vst2",
                "ZU_PLUGIN_NAME": name})
    ok, out, _ = A.lua(A.LUA_CREATE, env, work, "create")
    if not check(ok, "session with a track", out[-3000:]):
        return
    ok, out, _ = A.lua(LUA_INSERT, env, work, "insert")
    if not check(ok, name + " inserted and saved", out[-3000:]):
        return

    cfg = os.path.join(env["XDG_CONFIG_HOME"], "ardour7")
    os.makedirs(cfg, exist_ok=True)
    open(os.path.join(cfg, ".a7"), "w").close()  # no first-run wizard
    with open(os.path.join(cfg, "config"), "w") as f:
        f.write(CONFIG)

    xvfb, display = start_xvfb()
    if not check(xvfb is not None, "Xvfb started", hiccup=True):
        return
    x = X(display)
    env["DISPLAY"] = display
    log = open(os.path.join(work, "ardour.log"), "w")
    failures = check.failures
    gui = subprocess.Popen(["ardour", "-n", "-a", os.path.join(env["ZU_SESSION_DIR"], "rh.ardour")],
                           env=env, stdout=log, stderr=subprocess.STDOUT, start_new_session=True)
    try:
        def main_window():
            if gui.poll() is not None:
                return "gone"
            w = x.windows("^rh - Ardour")
            if w:
                return w[0]
            # Notes about the engine's device: answer them.
            for d in x.windows("^Ardour$"):
                x.run("xdotool", "key", "--window", d, "Return")
            return None

        main = wait_for(main_window, OPEN_DEADLINE, 0.5)
        if not check(main not in (None, "gone"), "the session opens in the GUI", hiccup=main is None):
            return
        pid = wait_for(lambda: ardour_pid(gui.pid), WINDOW_DEADLINE)
        if not check(pid is not None, "Ardour's process found", hiccup=True):
            return
        clients_before = wait_for(x.clients, WINDOW_DEADLINE)
        if not check(clients_before is not None, "xrestop counts the X clients", hiccup=True):
            return
        x.run("xdotool", "windowraise", main, "windowfocus", main)
        x.run("xdotool", "key", "--window", main, "alt+m")

        def open_editor():
            # The mixer may not have mapped yet on a loaded machine: double-click again while
            # no window came (a second double-click on an open one would close it).
            end = time.monotonic() + WINDOW_DEADLINE
            tries = 0
            while time.monotonic() < end:
                if tries:
                    print("note: no plug-in window after the double-click; clicking again")
                tries += 1
                x.run("xdotool", "windowraise", main)
                x.run("xdotool", "mousemove", str(STRIP_PLUGIN[0]), str(STRIP_PLUGIN[1]),
                      "click", "--repeat", "2", "--delay", "80", "1")
                w = wait_for(lambda: (x.windows("^t1: " + name) or [None])[0], 15)
                if w:
                    return w
            return None

        for round_ in ("first", "reopened"):
            w = open_editor()
            if not check(w is not None, "plug-in window opens (%s)" % round_, hiccup=True):
                return
            measured = []

            def painted():
                rgb = x.grab(w, work, round_)
                if rgb is None:
                    return None
                ok, what = editor_painted(rgb)
                measured.append(what)
                return ok
            ok = wait_for(painted, WINDOW_DEADLINE, 0.5)
            check(ok, "editor paints its panels and bars (%s)" % round_,
                  measured[-1] if measured else "no dump of the window", hiccup=not measured)
            answers = []

            def caption():
                t = x.ocr(w, work, round_)
                if t is None:
                    return None
                answers.append(t)
                return "Processing shape" in t
            text = wait_for(caption, READ_DEADLINE, 1.0)
            # Read but never with the caption is ours; a tool that only ran out of time is not.
            check(text, "editor paints \"Processing shape\" (%s)" % round_,
                  repr(answers[-1][:200]) if answers else "tesseract never answered in time", hiccup=not answers)
            if round_ == "first":
                # Otherwise the check after removal would say nothing.
                check(zu_threads(pid), "the plug-in's zu threads run in Ardour")
                print("note: X clients %d before the editor, %s with it open" % (clients_before, x.clients()))
            x.delete_window(w)
            gone = wait_for(lambda: not x.windows("^t1: " + name), WINDOW_DEADLINE)
            check(gone, "host closes the window (%s)" % round_)

        # Select the plug-in in the strip and delete it; a click the GUI missed is made again
        # while the plug-in's threads stay.
        end = time.monotonic() + WINDOW_DEADLINE
        tries = 0
        while zu_threads(pid) and time.monotonic() < end:
            if tries:
                print("note: the plug-in is still there; selecting and deleting it again")
            tries += 1
            x.run("xdotool", "windowraise", main)
            x.run("xdotool", "mousemove", str(STRIP_PLUGIN[0]), str(STRIP_PLUGIN[1]), "click", "1")
            x.run("xdotool", "key", "Delete")
            wait_for(lambda: not zu_threads(pid), 20)
        threads = not zu_threads(pid)
        check(threads, "no zu thread after removal", " ".join(zu_threads(pid)))
        clients = wait_for(lambda: (lambda n: n is not None and n <= clients_before)(x.clients()), WINDOW_DEADLINE)
        check(clients, "no X client left of ours", "%d before, %s after" % (clients_before, x.clients()))
    finally:
        try:
            os.killpg(gui.pid, signal.SIGKILL)
        except OSError:
            pass
        gui.wait()
        xvfb.kill()
        xvfb.wait()
        log.close()
        if check.failures > failures:
            with open(os.path.join(work, "ardour.log"), errors="replace") as f:
                print("Ardour's output (end):\n" + "".join(f.readlines()[-40:]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--module", required=True, action="append")
    ap.add_argument("--name", default="Brisca", help="the plug-in's name as the scanner lists it")
    ap.add_argument("--work")
    a = ap.parse_args()
    # Under scripts/test a missing tool or plug-in file is a failure, not a skip.
    missing_code = 1 if os.environ.get("ZU_REQUIRE_DISPLAY") == "1" else SKIP
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print(("FAIL" if missing_code == 1 else "skip") + ": not installed: " + " ".join(missing))
        return missing_code
    modules = [os.path.abspath(m.rstrip("/")) for m in a.module if m]
    if not modules or not all(os.path.exists(m) for m in modules):
        print(("FAIL" if missing_code == 1 else "skip") + ": " + a.name + "'s plug-in files are not built")
        return missing_code
    work = a.work or tempfile.mkdtemp(prefix="zu-ardour-editor-")
    failures = 0
    try:
        for m in modules:
            kind = "vst3" if m.endswith(".vst3") else "vst2"
            rounds = []
            for attempt in (1, 2):
                sub = os.path.join(work, kind + "-%d" % attempt)
                os.makedirs(sub, exist_ok=True)
                trial = Round()
                gui_round(m, a.name, sub, trial)
                rounds.append(trial)
                if not trial.failures:
                    break
                if attempt == 1 and not trial.only_hiccups():
                    print("FAIL %s: the round failed on a fault that is not the host's: %s" % (kind, trial.summary()))
                    break
                if attempt == 1:
                    print("note: %s round 1 failed on a host or X server hiccup (%s); once more with a fresh X "
                          "server and configuration" % (kind, trial.summary()))
                else:
                    print("FAIL %s: both rounds failed; round 1: %s; round 2: %s" %
                          (kind, rounds[0].summary(), trial.summary()))
            if rounds[-1].failures:
                failures += 1
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
