"""An Xvfb of the test's own (no window manager) for the scripts that drive zuxmlwindow with
xdotool."""
import os
import select
import shutil
import subprocess
import sys
import time

SKIP = 77
# A loaded machine may take this long to start the server.
START_SECONDS = 60


def required():
    """Whether a missing or slow X server or xdotool fails the test (scripts/test sets
    ZU_REQUIRE_DISPLAY=1) instead of skipping it."""
    return os.environ.get("ZU_REQUIRE_DISPLAY") == "1"


def _unavailable(why):
    if required():
        print(why + ": failed (ZU_REQUIRE_DISPLAY=1: a display test must run)")
        sys.exit(1)
    print(why + ": skipped")
    return None, None


def start():
    """The server and an environment whose DISPLAY names it, or (None, None), the reason
    printed, when Xvfb or xdotool is missing or the server does not start: the caller skips.
    When the display is required that ends the test as failed instead."""
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        return _unavailable("Xvfb or xdotool is missing")
    read_fd, write_fd = os.pipe()
    # -noreset: a server resetting as its last client (a probing xdotool) leaves refuses the next.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    deadline = time.monotonic() + START_SECONDS
    while not number.endswith(b"\n"):
        left = deadline - time.monotonic()
        if left <= 0 or not select.select([read_fd], [], [], left)[0]:
            break
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.endswith(b"\n") or not number.strip():
        server.kill()
        server.wait()
        return _unavailable("Xvfb did not start within %d s" % START_SECONDS)
    return server, dict(os.environ, DISPLAY=":" + number.decode().strip())


def stop(server):
    server.terminate()
    try:
        # A loaded machine may take a while to end the server; it does not fail the test.
        server.wait(timeout=START_SECONDS)
    except subprocess.TimeoutExpired:
        server.kill()
        server.wait()


def end(program, seconds=START_SECONDS):
    """Ends PROGRAM (terminated, then killed when it does not leave within SECONDS) and
    returns its standard output and error."""
    if program.poll() is None:
        program.terminate()
    try:
        return program.communicate(timeout=seconds)
    except subprocess.TimeoutExpired:
        program.kill()
        return program.communicate()
