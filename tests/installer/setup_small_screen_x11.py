"""Runs the setup wizard on a 1024 x 768 Xvfb of its own and presses Return until it ends,
as a user who only ever presses Return would. Prints one "window X Y W H" line per distinct
geometry of the wizard, "box" when a second window (a question or an error) shows, "installed"
once the file DONE exists, and "ended" when the program leaves by itself.
Usage: setup_small_screen_x11.py DONE PROGRAM [ARG...]; exits 77 when Xvfb or xdotool is missing."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

# The whole walk on a machine busy with other work.
DEADLINE_SECONDS = 600


def visible(env, name):
    return subprocess.run(["xdotool", "search", "--onlyvisible", "--name", name], env=env, capture_output=True,
                          text=True).stdout.split()


def geometry(env, window):
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                         text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    keys = ("X", "Y", "WIDTH", "HEIGHT")
    # None when the window went between the search and this question (the wizard ending).
    return tuple(values[k] for k in keys) if all(k in values for k in keys) else None


done = sys.argv[1]
server, env = xvfb.start()
if not server:
    sys.exit(xvfb.SKIP)
try:
    program = subprocess.Popen(sys.argv[2:], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + DEADLINE_SECONDS
    seen = set()
    installed = False
    box = False
    baseline = None
    while program.poll() is None and time.monotonic() < deadline:
        wizard = visible(env, "Brisca installer")
        if wizard:
            where = geometry(env, wizard[0])
            if where and where not in seen:
                seen.add(where)
                print("window", *where, flush=True)
            # Every window shown: the wizard alone, unless a box came up.
            shown = visible(env, ".*")
            if baseline is None:
                # What the toolkit shows beside the wizard from the start is not a box.
                baseline = set(shown)
            others = [w for w in shown if w not in wizard and w not in baseline]
            if not box and others:
                box = True
                names = [subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                        text=True).stdout.strip() for w in others]
                print("box", *names, *[geometry(env, w) or "gone" for w in others], flush=True)
            if not installed and os.path.exists(done):
                installed = True
                print("installed", flush=True)
            subprocess.run(["xdotool", "key", "--window", wizard[0], "Return"], env=env)
            subprocess.run(["xdotool", "keyup", "Return"], env=env)
        time.sleep(0.3)
    # The last Return may have ended the program before the file was looked for.
    if not installed and os.path.exists(done):
        print("installed", flush=True)
    if program.poll() is None:
        print("still running after %d s" % DEADLINE_SECONDS, flush=True)
    else:
        print("ended", flush=True)
    out, err = xvfb.end(program)
    sys.stdout.write(err.decode(errors="replace"))
finally:
    xvfb.stop(server)
