"""Runs a setup program on an Xvfb of its own and answers the first box it shows with Return.
Usage: setup_box_x11.py PROGRAM [ARG...]. Prints "title: <window name>", then "exit: <code>" and
the program's standard error; exits 77 when Xvfb or xdotool is missing."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

server, env = xvfb.start()
if not server:
    sys.exit(xvfb.SKIP)
try:
    program = subprocess.Popen(sys.argv[1:], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    window = None
    deadline = time.monotonic() + xvfb.START_SECONDS
    while window is None and time.monotonic() < deadline and program.poll() is None:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "."], env=env, capture_output=True,
                               text=True).stdout.split()
        if found:
            window = found[0]
        else:
            time.sleep(0.05)
    if window:
        title = subprocess.run(["xdotool", "getwindowname", window], env=env, capture_output=True, text=True).stdout
        print("title: " + title.strip())
        subprocess.run(["xdotool", "key", "--window", window, "Return"], env=env)
        subprocess.run(["xdotool", "keyup", "Return"], env=env)
    try:
        out, err = program.communicate(timeout=xvfb.START_SECONDS)
    except subprocess.TimeoutExpired:
        program.kill()
        out, err = program.communicate()
    print("exit: %d" % program.returncode)
    sys.stdout.write(err.decode(errors="replace"))
finally:
    xvfb.stop(server)
