"""Runs the installed setup program (the uninstaller) on an Xvfb of its own: presses Return on
its focused Uninstall button, with the reasons and the comment left as they are, then answers
the closing box with Return. Usage: uninstall_x11.py PROGRAM. Prints "closing: <box title>",
"exit: <code>" and the program's standard error; exits 77 when Xvfb or xdotool is missing."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

# The removal and its closing box on a machine busy with other work.
DEADLINE_SECONDS = 600


def visible(env):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", ".*"], env=env, capture_output=True,
                           text=True).stdout.split()
    names = {}
    for w in found:
        names[w] = subprocess.run(["xdotool", "getwindowname", w], env=env, capture_output=True,
                                  text=True).stdout.strip()
    return names


server, env = xvfb.start()
if not server:
    sys.exit(xvfb.SKIP)
try:
    program = subprocess.Popen(sys.argv[1:], cwd=os.path.dirname(sys.argv[1]), env=env, stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE)
    deadline = time.monotonic() + DEADLINE_SECONDS
    window = None
    before = set()
    names = {}
    answered = set()
    while program.poll() is None and time.monotonic() < deadline:
        names = visible(env)
        if window is None:
            main = [w for w, n in names.items() if n == "Uninstaller"]
            if main:
                window = main[0]
                before = set(names)
                subprocess.run(["xdotool", "key", "--window", window, "Return"], env=env)
                subprocess.run(["xdotool", "keyup", "Return"], env=env)
        else:
            # The closing box is the first window that was not there (the unnamed root was).
            for box in [w for w in names if w not in before]:
                if box not in answered:
                    print("closing: " + names[box])
                    answered.add(box)
                subprocess.run(["xdotool", "key", "--window", box, "Return"], env=env)
                subprocess.run(["xdotool", "keyup", "Return"], env=env)
        time.sleep(0.2)
    if program.poll() is None:
        print("windows: %r" % names)
    try:
        # Answered, it leaves by itself.
        out, err = program.communicate(timeout=xvfb.START_SECONDS)
    except subprocess.TimeoutExpired:
        out, err = xvfb.end(program)
    print("exit: %d" % program.returncode)
    sys.stdout.write(err.decode(errors="replace"))
finally:
    xvfb.stop(server)
