"""Runs the setup wizard on an Xvfb of its own and presses Return (the focused Next) until the
file DONE exists (the installation's last step), then ends the program.
Usage: setup_wizard_x11.py DONE PROGRAM [ARG...]. Prints "installed", the program's exit
status and its standard error; exits 77 when Xvfb or xdotool is missing."""
import os
import subprocess
import sys
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import xvfb  # noqa: E402

# The whole installation on a machine busy with other work.
DEADLINE_SECONDS = 600

done = sys.argv[1]
server, env = xvfb.start()
if not server:
    sys.exit(xvfb.SKIP)
try:
    program = subprocess.Popen(sys.argv[2:], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    deadline = time.monotonic() + DEADLINE_SECONDS
    while program.poll() is None and time.monotonic() < deadline and not os.path.exists(done):
        found = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", "Brisca installer"], env=env,
                               capture_output=True, text=True).stdout.split()
        # A Return that comes after the file was written may reach the success page, whose
        # Return is Exit: the program then ends by itself, the installation done.
        if found and not os.path.exists(done):
            subprocess.run(["xdotool", "key", "--window", found[0], "Return"], env=env)
            subprocess.run(["xdotool", "keyup", "Return"], env=env)
        time.sleep(0.3)
    if os.path.exists(done):
        print("installed", flush=True)
    elif program.poll() is None:
        print("still running after %d s" % DEADLINE_SECONDS, flush=True)
    out, err = xvfb.end(program)
    print("exit: %d" % program.returncode)
    sys.stdout.write(err.decode(errors="replace"))
finally:
    xvfb.stop(server)
