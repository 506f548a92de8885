#!/usr/bin/python3
"""One headless Ardour session with Brisca, BriscaLimiter and BriscaMini (VST 2) on three stereo
tracks of the same test file: all three load side by side in one process, and the session's
export is the sum of what zuhost renders through each file alone (each fader at a quarter, so
that the sum does not clip).

Usage: ardour_three.py --zuhost ZUHOST --module NAME=PLUGIN.so=PARAMETER=VALUE (three times) [--work DIR]

Uses the helpers of tests/realhost/ardour_session.py (scanner, Lua runner, WAV import). Prints
one line per check ("ok ..." or "FAIL ...") and exits 0 only when all passed.
"""

import argparse
import os
import re
import shutil
import sys
import tempfile

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "realhost"))
import ardour_session as A  # noqa: E402

import numpy as np  # noqa: E402
from scipy.io import wavfile  # noqa: E402

FADER = 0.25

LUA_CREATE = r'''
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(os.getenv("ZU_SESSION_DIR"), "rh", 48000)
assert(s, "no session")
local master = s:master_out():input()
for k = 1, 3 do
  local tl = s:new_audio_track(2, 2, nil, 1, "t" .. k, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  assert(tl:size() == 1, "no track")
end
local function connected(tr)
  for c = 0, 1 do
    if not tr:output():audio(c):connected_to(master:audio(c):name()) then return false end
  end
  return true
end
for k = 1, 3 do
  local tr = s:route_by_name("t" .. k)
  for i = 1, 40 do
    if connected(tr) then break end
    ARDOUR.LuaAPI.usleep(50000)
  end
  if not connected(tr) then
    for c = 0, 1 do tr:output():audio(c):connect(master:audio(c):name()) end
  end
  assert(connected(tr), "a track does not reach the master bus")
  tr = nil
end
s:save_state("", false, false, false, false, false)
master = nil
collectgarbage()
close_session()
print("ZU created")
'''

LUA_PLUGINS = A.LUA_COMMON + r'''
AudioEngine:set_backend("None (Dummy)", "", "")
local s = load_session(os.getenv("ZU_SESSION_DIR"), "rh")
assert(s, "session did not load")
for k = 1, 3 do
  local tr = s:route_by_name("t" .. k)
  assert(not tr:isnil(), "no track")
  local p = ARDOUR.LuaAPI.new_plugin(s, os.getenv("ZU_NAME" .. k), ARDOUR.PluginType.LXVST, "")
  assert(not p:isnil(), "plug-in not found: " .. os.getenv("ZU_NAME" .. k))
  assert(tr:add_processor_by_index(p, 0, nil, true) == 0, "plug-in not added")
  local pl = p:to_insert():plugin(0)
  local j = find_param(pl, os.getenv("ZU_PARAM" .. k))
  assert(j >= 0, "no such parameter: " .. os.getenv("ZU_PARAM" .. k))
  assert(ARDOUR.LuaAPI.set_processor_param(p, j, tonumber(os.getenv("ZU_VALUE" .. k))), "parameter not set")
  print(string.format("ZU value %.9g", ARDOUR.LuaAPI.get_processor_param(p, j, true)))
  -- The three tracks together would clip the export: each fader at a quarter.
  tr:gain_control():set_value(0.25, PBD.GroupControlDisposition.NoGroup)
  pl, p, tr = nil, nil, nil
end
export(s, "first", tonumber(os.getenv("ZU_FRAMES")))
collectgarbage()
close_session()
print("ZU exported")
'''


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zuhost", required=True)
    ap.add_argument("--module", action="append", required=True, help="NAME=PLUGIN.so=PARAMETER=VALUE")
    ap.add_argument("--work")
    a = ap.parse_args()
    rows = [m.split("=") for m in a.module]
    if len(rows) != 3 or any(len(r) != 4 for r in rows):
        raise SystemExit("three --module NAME=PLUGIN.so=PARAMETER=VALUE")

    work = a.work or tempfile.mkdtemp(prefix="zu-ardour-three-")
    keep = bool(a.work)
    check = A.Checks()
    try:
        home = os.path.join(work, "home")
        os.makedirs(home, exist_ok=True)
        env = A.env_for(home)
        lib = A.ardour_lib()
        modules = [os.path.abspath(r[1]) for r in rows]
        for m in modules:
            code, out = A.scan(m, env, lib)
            if not check(code == 0, "scanner indexes " + os.path.basename(m), out[-2000:]):
                return 1

        session_env = dict(env)
        session_env["LXVST_PATH"] = ":".join(sorted({os.path.dirname(m) for m in modules}))
        session_env.update({"ZU_SESSION_DIR": os.path.join(work, "session"),
                            "ZU_EXPORT_DIR": os.path.join(work, "export")})
        for k, r in enumerate(rows, 1):
            session_env["ZU_NAME%d" % k] = r[0]
            session_env["ZU_PARAM%d" % k] = r[2]
            session_env["ZU_VALUE%d" % k] = r[3]
        os.makedirs(session_env["ZU_EXPORT_DIR"], exist_ok=True)
        signal = A.test_signal()
        session_env["ZU_FRAMES"] = str(signal.shape[1])

        ok, out, _ = A.lua(LUA_CREATE, session_env, work, "create")
        if not check(ok, "session with three stereo tracks", out[-3000:]):
            return 1
        A.import_wav(session_env["ZU_SESSION_DIR"], signal, tracks=("t1", "t2", "t3"))
        wav = os.path.join(work, "test.wav")
        wavfile.write(wav, A.RATE, signal.T.astype(np.float32))

        ok, out, values = A.lua(LUA_PLUGINS, session_env, work, "plugins")
        if not check(ok and len(values) == 3, "the three plug-ins on their tracks, parameters set, exported",
                     out[-3000:]):
            return 1

        total = None
        for k, (r, m) in enumerate(zip(rows, modules), 1):
            code, listing = A.run([a.zuhost, m, "--list"], env)
            lines = [line.split("\t") for line in listing.splitlines() if line.count("\t") >= 4]
            index = next((x[0] for x in lines if x[1] == r[2]), r[2])
            zu_out = os.path.join(work, "zuhost%d.wav" % k)
            code, out = A.run([a.zuhost, m, "--set", "%s=%s" % (index, r[3]), "--info", "--input", wav, "--output",
                               zu_out, "--quiet"], env)
            if not check(code == 0, "zuhost renders %s" % r[0], out[-2000:]):
                return 1
            latency = int(re.search(r"^latency: (\d+)$", out, re.M).group(1))
            check(latency == 0, "%s adds no latency at these settings" % r[0], str(latency))
            _, zu = A.read_wav(zu_out)
            dry = A.compare(zu, signal)
            check(dry is not None and dry > 0.5, "%s changes the sound" % r[0], "largest gap %s dB" % dry)
            total = zu if total is None else total + zu

        rate, ardour = A.read_wav(os.path.join(session_env["ZU_EXPORT_DIR"], "first.wav"))
        check(rate == A.RATE and ardour.shape[0] == 2 and float(np.abs(ardour).max()) > 0.01,
              "the export is stereo, at the session rate and not silent")
        gap = A.compare(ardour, total * FADER)
        check(gap is not None and gap <= A.TOLERANCE_DB,
              "the export is the sum of the three renders (largest gap %s dB)" % gap, "largest gap %s dB" % gap)
        return 1 if check.failures else 0
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
