"""An Xvfb of the test's own (no window manager) for the scripts that drive zuxmlwindow with
xdotool."""
import os
import shutil
import subprocess

SKIP = 77


def start():
    """The server and an environment whose DISPLAY names it, or (None, None), the reason
    printed, when Xvfb or xdotool is missing or the server does not start: the caller skips."""
    if not shutil.which("Xvfb") or not shutil.which("xdotool"):
        print("Xvfb or xdotool is missing: skipped")
        return None, None
    read_fd, write_fd = os.pipe()
    # -noreset: a server resetting as its last client (a probing xdotool) leaves refuses the next.
    server = subprocess.Popen(["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                               "-noreset"],
                              pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            break
        number += chunk
    os.close(read_fd)
    if not number.strip():
        server.kill()
        print("Xvfb did not start: skipped")
        return None, None
    return server, dict(os.environ, DISPLAY=":" + number.decode().strip())


def stop(server):
    server.terminate()
    server.wait(timeout=10)
