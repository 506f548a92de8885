"""Runs the setup wizard on an Xvfb of its own and presses Return (the focused Next) until the
file DONE exists (the installation's last step), then ends the program.
Usage: setup_wizard_x11.py DONE PROGRAM [ARG...]. Prints "installed" and the program's
standard error; exits 77 when Xvfb or xdotool is missing."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

done = sys.argv[1]
server, env = xvfb.start()
if not server:
    sys.exit(xvfb.SKIP)
try:
    program = subprocess.Popen(sys.argv[2:], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + 240
    window = None
    while program.poll() is None and time.monotonic() < deadline:
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Brisca installer"], env=env,
                               capture_output=True, text=True).stdout.split()
        if found:
            window = found[0]
            if os.path.exists(done):
                print("installed")
                time.sleep(0.5)
                program.terminate()
                break
            subprocess.run(["xdotool", "key", "--window", window, "Return"], env=env)
        time.sleep(0.3)
    if program.poll() is None:
        program.kill()
    out, err = program.communicate()
    sys.stdout.write(err.decode(errors="replace"))
finally:
    xvfb.stop(server)
