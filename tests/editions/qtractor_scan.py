#!/usr/bin/env python3
"""A second host's scanner over the three editions' VST 2 files: Qtractor's plug-in scanner
(Debian's qtractor) loads each file in its own process and prints one line per plug-in,
"VST|name|audio ins:outs|midi ins:outs|parameters:…|flags|file|index|id". Each edition must be
listed under its own name with two audio outputs and the GUI flag (its editor).

Usage: qtractor_scan.py FILE.so NAME [FILE.so NAME ...]
Exits 0 when every file passed, 77 when the scanner is missing (1 for that when
ZU_REQUIRE_DISPLAY=1, as scripts/test sets), 1 on a failure.
"""
import os
import subprocess
import sys
import tempfile

SCANNER = "/usr/lib/x86_64-linux-gnu/qtractor/qtractor_plugin_scan"


def main():
    args = sys.argv[1:]
    if not args or len(args) % 2:
        print(__doc__)
        return 2
    if not os.access(SCANNER, os.X_OK):
        print("missing: " + SCANNER + " (Debian's qtractor)")
        return 1 if os.environ.get("ZU_REQUIRE_DISPLAY") == "1" else 77
    failed = 0
    with tempfile.TemporaryDirectory() as home:
        # The scanner and the plug-ins keep their settings in the user's folders: a private one.
        env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"))
        for path, name in zip(args[0::2], args[1::2]):
            run = subprocess.run([SCANNER], input="VST2:" + path + "\n", capture_output=True, text=True,
                                 env=env, timeout=300)
            lines = [l for l in run.stdout.splitlines() if l.startswith("VST|")]
            fields = lines[0].split("|") if len(lines) == 1 else []
            ok = (len(fields) >= 7 and fields[1] == name and fields[2].endswith(":2")
                  and "GUI" in fields[5].split(",") and fields[6] == path)
            print(("ok " if ok else "FAIL ") + name + ": " + (lines[0] if lines else
                  "no plug-in line (exit %d) %s" % (run.returncode, (run.stdout + run.stderr).strip()[-300:])))
            failed += not ok
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
