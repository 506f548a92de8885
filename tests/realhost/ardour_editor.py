#!/usr/bin/python3
"""Opens Brisca's editor inside Ardour's GUI under Xvfb and checks that it paints and goes away.

Usage: ardour_editor.py --module PLUGIN.so|BUNDLE.vst3 [--work DIR]

A session is prepared headless (ardour7-lua): a track with the plug-in inserted. Ardour's GUI
opens it on a private Xvfb screen with the dummy engine started by itself (its saved engine
state is written into the user config). The plug-in window is opened by double-clicking the
plug-in in the track's mixer strip; its grab is read with tesseract. The window is closed the
way a window manager would (WM_DELETE_WINDOW), reopened, closed again and the plug-in removed
from the track; then no "zu..." thread may be left in Ardour's process and the server may hold
no more clients than before the editor first opened.
Prints one line per check ("ok ..." or "FAIL ..."); exits 0 when all passed, 77 with a reason
when a tool is missing.
"""

import argparse
import ctypes
import os
import re
import shutil
import signal
import subprocess
import sys
import tempfile
import time

sys.dont_write_bytecode = True  # no cache of ardour_session beside it
sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import ardour_session as A  # noqa: E402

SKIP = 77
TOOLS = ("ardour", "ardour7-lua", "Xvfb", "xdotool", "import", "convert", "tesseract", "xrestop")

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
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = what()
        if r:
            return r
        time.sleep(step)
    return None


class X:
    def __init__(self, display):
        self.env = dict(os.environ, DISPLAY=display)
        self.display = display

    def run(self, *cmd, timeout=30):
        r = subprocess.run(cmd, env=self.env, capture_output=True, text=True, timeout=timeout)
        return r.stdout

    def windows(self, name):
        return [w for w in self.run("xdotool", "search", "--onlyvisible", "--name", name).split() if w]

    def clients(self):
        out = self.run("xrestop", "-b", "-m", "1")
        return len(re.findall(r"^\s*res_base\s*:", out, re.M))

    def ocr(self, window, work, tag):
        shot = os.path.join(work, tag + ".png")
        self.run("import", "-window", window, shot)
        # The caption is white text on a pale background: keep only the brightest pixels.
        text = ""
        for t in ("94%", "97%"):
            bw = os.path.join(work, tag + "-bw.png")
            self.run("convert", shot, "-colorspace", "Gray", "-threshold", t, "-negate", "-resize", "200%", bw)
            text += self.run("tesseract", bw, "-", timeout=60)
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


def gui_round(module, work, check):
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
                "ZU_PLUGIN_NAME": "Brisca"})
    ok, out, _ = A.lua(A.LUA_CREATE, env, work, "create")
    if not check(ok, "session with a track", out[-3000:]):
        return
    ok, out, _ = A.lua(LUA_INSERT, env, work, "insert")
    if not check(ok, "Brisca inserted and saved", out[-3000:]):
        return

    cfg = os.path.join(env["XDG_CONFIG_HOME"], "ardour7")
    os.makedirs(cfg, exist_ok=True)
    open(os.path.join(cfg, ".a7"), "w").close()  # no first-run wizard
    with open(os.path.join(cfg, "config"), "w") as f:
        f.write(CONFIG)

    xvfb, display = start_xvfb()
    if not check(xvfb is not None, "Xvfb started"):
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

        main = wait_for(main_window, 120, 0.5)
        if not check(main not in (None, "gone"), "the session opens in the GUI"):
            return
        pid = wait_for(lambda: ardour_pid(gui.pid), 10)
        if not check(pid is not None, "Ardour's process found"):
            return
        clients_before = x.clients()
        x.run("xdotool", "windowraise", main, "windowfocus", main)
        x.run("xdotool", "key", "--window", main, "alt+m")

        def open_editor():
            # The mixer may not have mapped yet on a loaded machine: double-click again while
            # no window came (a second double-click on an open one would close it).
            for _ in range(4):
                x.run("xdotool", "windowraise", main)
                x.run("xdotool", "mousemove", str(STRIP_PLUGIN[0]), str(STRIP_PLUGIN[1]),
                      "click", "--repeat", "2", "--delay", "80", "1")
                w = wait_for(lambda: (x.windows("^t1: Brisca") or [None])[0], 10)
                if w:
                    return w
            return None

        for round_ in ("first", "reopened"):
            w = open_editor()
            if not check(w is not None, "plug-in window opens (%s)" % round_):
                return
            text = wait_for(lambda: (lambda t: t if "Processing shape" in t else None)(
                x.ocr(w, work, round_)), 30, 1.0)
            check(text is not None, "editor paints \"Processing shape\" (%s)" % round_)
            if round_ == "first":
                # Otherwise the check after removal would say nothing.
                check(zu_threads(pid), "the plug-in's zu threads run in Ardour")
                print("note: X clients %d before the editor, %d with it open" % (clients_before, x.clients()))
            x.delete_window(w)
            gone = wait_for(lambda: not x.windows("^t1: Brisca"), 20)
            check(gone, "host closes the window (%s)" % round_)

        # Select the plug-in in the strip and delete it.
        x.run("xdotool", "windowraise", main)
        x.run("xdotool", "mousemove", str(STRIP_PLUGIN[0]), str(STRIP_PLUGIN[1]), "click", "1")
        time.sleep(0.5)
        x.run("xdotool", "key", "Delete")
        threads = wait_for(lambda: not zu_threads(pid), 30)
        check(threads, "no zu thread after removal", " ".join(zu_threads(pid)))
        clients = wait_for(lambda: x.clients() <= clients_before, 20)
        check(clients, "no X client left of ours", "%d before, %d after" % (clients_before, x.clients()))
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
    ap.add_argument("--work")
    a = ap.parse_args()
    missing = [t for t in TOOLS if not shutil.which(t)]
    if missing:
        print("skip: not installed: " + " ".join(missing))
        return SKIP
    modules = [os.path.abspath(m.rstrip("/")) for m in a.module if m]
    if not modules or not all(os.path.exists(m) for m in modules):
        print("skip: Brisca's plug-in files are not built")
        return SKIP
    work = a.work or tempfile.mkdtemp(prefix="zu-ardour-editor-")
    check = A.Checks()
    try:
        for m in modules:
            # Driving a GUI by pointer and keys now and then misses a beat on a loaded machine: a
            # round that fails runs once more from scratch (a fault of ours fails both).
            for attempt in (1, 2):
                sub = os.path.join(work, ("vst3" if m.endswith(".vst3") else "vst2") + "-%d" % attempt)
                os.makedirs(sub, exist_ok=True)
                trial = A.Checks()
                gui_round(m, sub, trial)
                if not trial.failures:
                    break
                if attempt == 1:
                    print("the round failed; once more with a fresh X server and configuration")
            check.failures += trial.failures
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)
    return 1 if check.failures else 0


if __name__ == "__main__":
    sys.exit(main())
