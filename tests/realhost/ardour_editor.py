#!/usr/bin/python3
"""Opens Brisca's editor inside Ardour's GUI under Xvfb and checks that it paints and goes away.

Usage: ardour_editor.py --module PLUGIN.so|BUNDLE.vst3 [--name PLUGIN] [--work DIR]

A session is prepared headless (ardour7-lua): a track with the plug-in inserted. Ardour's GUI
opens it on a private Xvfb screen with the dummy engine started by itself (its saved engine
state is written into the user config). The plug-in window is opened by double-clicking the
plug-in in the track's mixer strip; its pixels (xwd) must show the editor's panels and slider
bars, and tesseract must read the shape graph's caption. On the first opening a user's round
follows, every place found in the picture (tesseract's word boxes): the track plays a tone and
the meters move, then fall back when it stops; -15.7 typed into Output gain's text entry reads
back "-15.70 dB" whole; the "Settings" and "Eq" caption buttons open their windows on the
screen; each group's switch turns its controls on or off; the title row's Settings menu opens
touching its button (xwininfo's screen places). The window is closed the way a window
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
# The editor ignores presses for 100 ms after one of its windows hides (the press that closed a
# popup must not reach what lies under it): a click comes later than that after a window went.
QUIET_AFTER_HIDE = 0.15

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
        # When a window of the editor was last seen gone.
        self.hidden_at = 0.0

    def run(self, *cmd, timeout=TOOL_TIMEOUT, env=None):
        """The tool's output, or None when it ran out of time (printed: the caller's wait runs it
        again while its deadline lasts)."""
        try:
            r = subprocess.run(cmd, env=env or self.env, capture_output=True, text=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            print("note: %s timed out after %d s; the step is tried again" % (cmd[0], timeout))
            return None
        return r.stdout

    def key(self, window, key):
        """The key to the window. xdotool presses by XTEST while the window has the focus and
        releases by a sent event once it has not, so a press that closes the window would leave
        the key down in the server, repeating into whatever has the focus next: a release by
        XTEST follows."""
        self.run("xdotool", "key", "--window", str(window), key)
        self.run("xdotool", "keyup", key)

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
            if self.run("convert", "xwd:" + shot, "-gravity", "NorthEast", "-crop", "60%x20%+0+0", "+repage",
                        "-colorspace", "Gray", "-threshold", t, "-resize", "200%", bw) is None:
                return None
            read = self.run("tesseract", bw, "-", env=env)
            if read is None:
                return None
            text += read
        return text

    def focus_pointer_root(self):
        """Keyboard focus back to the window under the pointer, as the server starts with: a
        focus given to a dialog that closed falls to the root, where no key reaches the host."""
        x = ctypes.cdll.LoadLibrary("libX11.so.6")
        x.XOpenDisplay.restype = ctypes.c_void_p
        x.XOpenDisplay.argtypes = [ctypes.c_char_p]
        x.XSetInputFocus.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_ulong]
        x.XFlush.argtypes = [ctypes.c_void_p]
        x.XCloseDisplay.argtypes = [ctypes.c_void_p]
        d = x.XOpenDisplay(self.display.encode())
        if not d:
            return False
        x.XSetInputFocus(d, 1, 1, 0)  # PointerRoot, RevertToPointerRoot, CurrentTime
        x.XFlush(d)
        x.XCloseDisplay(d)
        return True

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



def screen_windows(x):
    """The mapped top-level windows: id -> (x, y, width, height) on the screen."""
    out = x.run("xwininfo", "-root", "-children")
    if out is None:
        return None
    found = {}
    # "0x80000a "name": ("res" "class")  480x539+719+269  +719+269": size, place in the parent
    # (the root) and on the screen.
    for m in re.finditer(r"^\s+(0x[0-9a-f]+) .*?(\d+)x(\d+)\+(-?\d+)\+(-?\d+)\s+\+(-?\d+)\+(-?\d+)\s*$", out, re.M):
        wid = int(m.group(1), 16)
        attrs = x.run("xwininfo", "-id", str(wid))
        if attrs and "IsViewable" in attrs:
            found[wid] = (int(m.group(6)), int(m.group(7)), int(m.group(2)), int(m.group(3)))
    return found


def window_origin(x, window):
    out = x.run("xwininfo", "-id", str(window))
    if out is None:
        return None
    ax = re.search(r"Absolute upper-left X:\s+(-?\d+)", out)
    ay = re.search(r"Absolute upper-left Y:\s+(-?\d+)", out)
    return (int(ax.group(1)), int(ay.group(1))) if ax and ay else None


def gap(a, b):
    """The distance between two rectangles (x, y, w, h); 0 when they touch or overlap."""
    dx = max(b[0] - (a[0] + a[2]), a[0] - (b[0] + b[2]), 0)
    dy = max(b[1] - (a[1] + a[3]), a[1] - (b[1] + b[3]), 0)
    return max(dx, dy)


def words(x, window, work, tag):
    """Words tesseract reads in the window, as (text, x, y, w, h) in the window's pixels, or None
    when a tool ran out of time. Dark text is kept at two thresholds, the picture scaled 2x."""
    shot = os.path.join(work, tag + ".xwd")
    if x.run("xwd", "-silent", "-id", str(window), "-out", shot) is None:
        return None
    env = dict(x.env, OMP_THREAD_LIMIT="1")
    found = []
    for t in ("50%", "70%"):
        bw = os.path.join(work, tag + "-words.png")
        if x.run("convert", "xwd:" + shot, "-colorspace", "Gray", "-threshold", t, "-resize", "200%", bw) is None:
            return None
        out = x.run("tesseract", bw, "-", "tsv", env=env)
        if out is None:
            return None
        for line in out.splitlines()[1:]:
            f = line.split("\t")
            if len(f) == 12 and f[11].strip():
                w = (f[11].strip(), int(f[6]) // 2, int(f[7]) // 2, int(f[8]) // 2, int(f[9]) // 2)
                # A word both thresholds read counts once.
                if not any(o[0] == w[0] and abs(o[1] - w[1]) <= 4 and abs(o[2] - w[2]) <= 4 for o in found):
                    found.append(w)
    return found


def find_word(found, text, below=0):
    """The first word read as text (its top at `below` or lower), or None."""
    for w in found or ():
        if w[0] == text and w[2] >= below:
            return w
    return None


def value_box(rgb, label):
    """The white value box on the label's row right of its slider: (x, y, w, h) or None."""
    y = label[2] + label[4] // 2
    lum = rgb[:, :, :].astype(int).sum(axis=2) // 3
    row = lum[y]
    x = label[1] + label[3]
    while x < row.size and row[x] < 240:
        x += 1
    start, end, dark = x, x, 0
    while x < row.size and dark <= 12:
        dark = 0 if row[x] >= 240 else dark + 1
        if row[x] >= 240:
            end = x
        x += 1
    if end - start < 30:
        return None
    # Up and down inside the box's left margin, clear of its text.
    col = lum[:, start + 3]
    top, bottom = y, y
    while top > 0 and col[top - 1] >= 240:
        top -= 1
    while bottom + 1 < col.size and col[bottom + 1] >= 240:
        bottom += 1
    return (start, top, end - start + 1, bottom - top + 1)


def read_box(x, window, work, tag, box):
    """The text tesseract reads in one box of the window (a single line, scaled 3x)."""
    shot = os.path.join(work, tag + ".xwd")
    if x.run("xwd", "-silent", "-id", str(window), "-out", shot) is None:
        return None
    bw = os.path.join(work, tag + "-box.png")
    # Inset by the rounded corners, whose dots would read as bars.
    crop = "%dx%d+%d+%d" % (box[2] - 6, box[3] - 6, box[0] + 3, box[1] + 3)
    if x.run("convert", "xwd:" + shot, "-crop", crop, "+repage",
             "-colorspace", "Gray", "-resize", "300%", "-threshold", "60%", "-bordercolor", "white", "-border", "20",
             bw) is None:
        return None
    out = x.run("tesseract", bw, "-", "--psm", "7", env=dict(x.env, OMP_THREAD_LIMIT="1"))
    return None if out is None else out.strip()


def click(x, window, px, py):
    left = QUIET_AFTER_HIDE - (time.monotonic() - x.hidden_at)
    if left > 0:
        time.sleep(left)
    x.run("xdotool", "mousemove", "--window", str(window), str(px), str(py), "click", "1")


def click_open(x, window, px, py, what):
    """Clicks and waits for a new top-level window: (id, rectangle) or None. A click the GUI
    missed is made again (printed) while no window came, until the deadline."""
    end = time.monotonic() + WINDOW_DEADLINE
    tries = 0
    while time.monotonic() < end:
        if tries:
            print("note: no window after the click on %s; clicking again" % what)
        tries += 1
        before = screen_windows(x)
        if before is None:
            continue
        click(x, window, px, py)
        opened = new_window(x, before, 20)
        if opened:
            return opened
    return None


def new_window(x, before, deadline=WINDOW_DEADLINE):
    """The first mapped top-level window not in `before`: (id, rectangle) or None."""
    def look():
        now = screen_windows(x)
        if now is None:
            return None
        fresh = [(k, v) for k, v in now.items() if k not in before and v[2] > 1 and v[3] > 1]
        return fresh[0] if fresh else None
    return wait_for(look, deadline, 0.5)


def close_window(x, wid):
    """Escape first (a menu or dialog), then WM_DELETE_WINDOW; waits until the window is gone."""
    x.key(str(wid), "Escape")
    closed = wait_for(lambda: (lambda n: n is not None and wid not in n)(screen_windows(x)), 20)
    if not closed:
        x.delete_window(wid)
        closed = wait_for(lambda: (lambda n: n is not None and wid not in n)(screen_windows(x)), WINDOW_DEADLINE)
    x.hidden_at = time.monotonic()
    x.focus_pointer_root()
    return closed


def meter_band(rgb, found):
    """The meter rows under the shape graph, their bars and the level texts at their right end
    ("silence", "0.00"): right of the graph's caption, the rows those texts stand on."""
    graph = find_word(found, "Processing")
    if not graph:
        return None
    texts = [w for w in found if w[1] > graph[1] + 300 and w[2] > graph[2] + 300 and
             re.fullmatch(r"silence|-?[0-9]+[.,][0-9]+", w[0])]
    if len(texts) < 2:
        return None
    top, bottom = min(w[2] for w in texts) - 6, max(w[2] + w[4] for w in texts) + 6
    return (graph[1], top, rgb.shape[1] - graph[1] - 40, bottom - top)


def changed(a, b, box):
    """The share of the box's pixels that differ between two frames by more than 40 in a channel."""
    x0, y0, w, h = box
    pa = a[y0:y0 + h, x0:x0 + w].astype(int)
    pb = b[y0:y0 + h, x0:x0 + w].astype(int)
    return float((np.abs(pa - pb).max(axis=2) > 40).mean())


def caption_line(found, caption, nth=0):
    """The caption's words as one box (x, y, w, h): the nth word read as `caption` in the upper
    part of the window and those that follow it on its line."""
    # In reading order: rows from the top (a pixel or two apart is one row), left to right in each.
    at, row_y = [], None
    for k in sorted((k for k, w in enumerate(found) if w[0] == caption), key=lambda k: found[k][2]):
        row_y = found[k][2] if row_y is None or found[k][2] - row_y > 4 else row_y
        at.append((row_y, found[k][1], k))
    at = [k for _, _, k in sorted(at)]
    if len(at) <= nth:
        return None
    i = at[nth]
    x0, y0, x1, y1 = found[i][1], found[i][2], found[i][1] + found[i][3], found[i][2] + found[i][4]
    for w in found[i + 1:]:
        if abs(w[2] - y0) > 4 or w[1] - x1 > 20 or w[1] < x1:
            break
        x1, y1 = w[1] + w[3], max(y1, w[2] + w[4])
    return (x0, y0, x1 - x0, y1 - y0)


def icons_after(rgb, line, right):
    """The dark shapes on the caption's row between its text and `right`: (x0, x1) each."""
    y = line[1] + line[3] // 2
    lum = rgb[y - 4:y + 5, :, :].astype(int).sum(axis=2).min(axis=0) // 3
    shapes, x, start = [], line[0] + line[2] + 6, None
    gap = 0
    while x < right:
        if lum[x] < 110:
            if start is None:
                start = x
            gap, last = 0, x
        elif start is not None:
            gap += 1
            if gap > 3:
                shapes.append((start, last))
                start = None
        x += 1
    if start is not None:
        shapes.append((start, last))
    return shapes


def ink(rgb, line):
    """The darkest grey level of the first row's label under a caption: a group switched off
    greys its controls out."""
    x0, y0 = line[0] + 6, line[1] + line[3] + 12
    return int(rgb[y0:y0 + 24, x0:x0 + 64].astype(int).sum(axis=2).min() // 3)


# A group's switch, the first icon in its caption row: the caption (its nth reading) and the
# caption to its right, where the row ends.
SWITCHES = (("Side-chain", 0, "Gate", 0), ("Gate", 0, "Processing", 0), ("Processor", 0, "Processor", 1),
            ("Processor", 1, "Processing", 0))
# The caption buttons with a caption: the button, what it opens, how far below the title row.
CAPTION_WINDOWS = (("Settings", "the advanced settings window", 50), ("Eq", "the side-chain equaliser", 0))
# The walk is Brisca's: the editions' own editor tests look at what their panels leave out.
EDITION_USE = {"Brisca": (CAPTION_WINDOWS, SWITCHES)}


def editor_use(x, main, w, work, check, edition="Brisca"):
    """What a user does in the open editor: plays the track and watches the meters, types a value,
    clicks the caption buttons and the Settings menu."""
    found = wait_for(lambda: (lambda f: f if f and find_word(f, "Processing") else None)(words(x, w, work, "words")),
                     READ_DEADLINE, 1.0)
    if not check(found, "the editor's words are read", hiccup=True):
        return
    # Away from the screen's corner: a popup placed by window coordinates as if they were the
    # screen's then lands away from its anchor.
    x.run("xdotool", "windowmove", str(w), "200", "120")
    origin = wait_for(lambda: (lambda o: o if o == (200, 120) else None)(window_origin(x, w)), WINDOW_DEADLINE)
    if not check(origin, "the plug-in window moves to 200, 120", repr(window_origin(x, w)), hiccup=True):
        return

    # The meters: still over the silent start, moving once the tone plays, and back when it stops.
    quiet = x.grab(w, work, "quiet")
    band = meter_band(quiet, found) if quiet is not None else None
    if check(band, "the meter rows are found under the graph", repr([f for f in found if "dB" in f[0]])):
        x.key(main, "space")
        share = []

        def moving():
            now = x.grab(w, work, "playing")
            share.append(0.0 if now is None else changed(quiet, now, band))
            return share[-1] > 0.05
        check(wait_for(moving, WINDOW_DEADLINE, 0.5), "meters move while the track plays",
              "%.1f %% of the meter rows changed" % (100 * max(share or [0])))
        loud = x.grab(w, work, "loud")
        x.key(main, "space")
        back = []

        def settled():
            now = x.grab(w, work, "stopped")
            back.append(1.0 if now is None or loud is None else changed(quiet, now, band))
            # The level texts may hold their peak: the bars falling is what counts.
            return back[-1] < 0.5 * max(share)
        check(wait_for(settled, WINDOW_DEADLINE, 0.5), "meters fall back once the track stops",
              "%.1f %% of the meter rows still differ from silence" % (100 * min(back or [1])))

    # Output gain typed as a user types it: a click on its value box, the number, Return.
    label = None
    for i, wd in enumerate(found):
        if wd[0] == "Output" and i + 1 < len(found) and found[i + 1][0] == "gain":
            label = (wd[0], wd[1], wd[2], found[i + 1][1] + found[i + 1][3] - wd[1], wd[4])
            break
    rgb = x.grab(w, work, "gain")
    box = value_box(rgb, label) if label and rgb is not None else None
    if check(box, "Output gain's value box is found", repr(label)):
        entry = click_open(x, w, box[0] + box[2] // 2, box[1] + box[3] // 2, "Output gain's value box")
        if check(entry, "a click on the value box opens the text entry"):
            x.run("xdotool", "windowfocus", str(entry[0]))
            x.run("xdotool", "type", "--delay", "60", "--", "-15.7")
            x.run("xdotool", "key", "Return")
            wait_for(lambda: (lambda n: n is not None and entry[0] not in n)(screen_windows(x)), WINDOW_DEADLINE)
            x.hidden_at = time.monotonic()
            x.focus_pointer_root()
            reads = []

            def typed():
                t = read_box(x, w, work, "typed", box)
                if t is not None:
                    reads.append(t)
                return t == "-15.70 dB"
            check(wait_for(typed, READ_DEADLINE, 1.0), "Output gain reads \"-15.70 dB\" whole",
                  repr(reads[-1] if reads else None))

    # The caption buttons with a caption: each opens its window, on the screen.
    screen = (0, 0, 1920, 1080)
    windows, switches = EDITION_USE[edition]
    for caption, what, below in windows:
        button = find_word(found, caption, below)
        if not check(button, "the %s caption button is found" % caption):
            continue
        opened = click_open(x, w, button[1] + button[3] // 2, button[2] + button[4] // 2, caption)
        if check(opened, "%s opens %s" % (caption, what)):
            r = opened[1]
            check(r[0] >= 0 and r[1] >= 0 and r[0] + r[2] <= screen[2] and r[1] + r[3] <= screen[3],
                  "%s is on the screen" % what, "%dx%d at %d,%d" % (r[2], r[3], r[0], r[1]))
            check(close_window(x, opened[0]), "%s closes" % what)

    # The groups' switches: each turns its group's controls on or off.
    for caption, nth, right, right_nth in switches:
        name = "%s %d" % (caption, nth + 1) if caption == "Processor" else caption
        line = caption_line(found, caption, nth)
        end = caption_line(found, right, right_nth)
        rgb = x.grab(w, work, "switch")
        shapes = icons_after(rgb, line, end[0] - 4) if line and end and rgb is not None else []
        if not check(shapes, "%s's switch is found in its caption row" % name, "%r %r" % (line, end)):
            continue
        before = ink(rgb, line)
        click(x, w, (shapes[0][0] + shapes[0][1]) // 2, line[1] + line[3] // 2)
        after = []

        def switched():
            now = x.grab(w, work, "switched")
            if now is not None:
                after.append(ink(now, line))
            return after and abs(after[-1] - before) > 60
        check(wait_for(switched, WINDOW_DEADLINE, 0.5), "%s's switch turns its controls %s" %
              (name, "on" if before > 100 else "off"),
              "the first label's darkest grey %d before, %s after" % (before, after[-1] if after else "?"))

    # The Settings menu of the title row opens touching its button.
    button = find_word(found, "Settings")
    if check(button and button[2] < 50, "the Settings menu button is found"):
        at = (origin[0] + button[1], origin[1] + button[2], button[3], button[4])
        menu = click_open(x, w, button[1] + button[3] // 2, button[2] + button[4] // 2, "the Settings menu button")
        if check(menu, "Settings opens its menu"):
            # The caption's text lies inside its button: a few pixels of frame around it.
            check(gap(menu[1], at) <= 8, "the Settings menu opens touching its button",
                  "menu %dx%d at %d,%d, button text at %d,%d" % (menu[1][2], menu[1][3], menu[1][0], menu[1][1],
                                                                 at[0], at[1]))
            check(close_window(x, menu[0]), "the Settings menu closes")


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
    # A minute of a 1 kHz tone at -6 dBFS on the track, for the meters.
    t = np.arange(60 * A.RATE) / A.RATE
    tone = 0.5 * np.sin(2 * np.pi * 1000 * t)
    A.import_wav(env["ZU_SESSION_DIR"], np.stack([tone, tone]))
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
                x.key(d, "Return")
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
        x.key(main, "alt+m")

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
            if round_ == "first" and name in EDITION_USE:
                editor_use(x, main, w, work, check, name)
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
