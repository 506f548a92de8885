#!/usr/bin/python3
"""A headless Ardour session with two parallel stereo tracks playing the same drums: the plug-in
goes on the first track at a setting that leaves the sound as it is (a 1 : 1 ratio), its
look-ahead moves from 0 to 10 ms through Lua, and the session is exported. When the plug-in
told Ardour its new latency, Ardour delays the second track to match, and the export is twice
one track; when it did not, the tracks sum to a comb.

Usage: ardour_latency.py --module PLUGIN.so|BUNDLE.vst3 --name NAME --lookahead INDEX=VALUE
                         [--set INDEX=VALUE ...] [--work DIR]
Prints one line per check ("ok ..." or "FAIL ...") and exits 0 only when all passed.
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

import numpy as np
from scipy.io import wavfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from ardour_session import (LUA_LOAD_WITH_PLUGIN, RATE, Checks, ardour_lib, env_for, import_wav, lua,  # noqa: E402
                            read_wav, run, scan)

EDGE = int(0.05 * RATE)
WINDOW = int(0.01 * RATE)
TOLERANCE_DB = 0.01
LOUD_DB = -40.0

LUA_CREATE = r'''
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(os.getenv("ZU_SESSION_DIR"), "rh", 48000)
assert(s, "no session")
local master = s:master_out():input()
local tracks = {}
for _, name in ipairs({"t1", "t2"}) do
  local tl = s:new_audio_track(2, 2, nil, 1, name, ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
  assert(tl:size() == 1, "no track")
  tracks[#tracks + 1] = tl:front()
end
-- Ports are connected by a thread of their own; the document must not be saved before it ran.
local function connected()
  for _, tr in ipairs(tracks) do
    for c = 0, 1 do
      if not tr:output():audio(c):connected_to(master:audio(c):name()) then return false end
    end
  end
  return true
end
-- A generous deadline on a busy machine; then they are connected here.
local deadline = os.time() + 30
while not connected() and os.time() < deadline do ARDOUR.LuaAPI.usleep(50000) end
if not connected() then
  for _, tr in ipairs(tracks) do
    for c = 0, 1 do tr:output():audio(c):connect(master:audio(c):name()) end
  end
end
assert(connected(), "the tracks do not reach the master bus")
s:save_state("", false, false, false, false, false)
tracks, master = nil, nil
collectgarbage()
close_session()
print("ZU created")
'''

LUA_EXPORT = LUA_LOAD_WITH_PLUGIN + r'''for setting in string.gmatch(os.getenv("ZU_SETTINGS"), "%S+") do
  local j, v = string.match(setting, "(%d+)=(%S+)")
  assert(ARDOUR.LuaAPI.set_processor_param(p, tonumber(j), tonumber(v)), "parameter not set")
end
-- What Ardour holds as the insert's latency (the binding's name differs between versions).
local function latency()
  local ins = p:to_insert()
  for _, f in ipairs({function() return ins:effective_latency() end, function() return ins:signal_latency() end,
                      function() return p:signal_latency() end}) do
    local ok, v = pcall(f)
    if ok and v then return v end
  end
  return -1
end
local la = tonumber(os.getenv("ZU_LOOKAHEAD_INDEX"))
local want = tonumber(os.getenv("ZU_LATENCY"))
assert(ARDOUR.LuaAPI.set_processor_param(p, la, 0), "look-ahead not set")
print(string.format("ZU latency before %d", latency()))
assert(ARDOUR.LuaAPI.set_processor_param(p, la, tonumber(os.getenv("ZU_LOOKAHEAD_VALUE"))), "look-ahead not set")
print(string.format("ZU latency after %d", latency()))
-- A plug-in may tell its latency once a block took the change up: wait for Ardour to hold it,
-- generously on a busy machine. Headless, Ardour hands a VST 3 change to the processor only and
-- makes no further call from its own thread (its GUI would, at every idle); saving the session
-- is such a call (it asks the plug-in for its state), made meanwhile.
local deadline = os.time() + tonumber(os.getenv("ZU_DEADLINE"))
local saves = 0
while latency() ~= want and os.time() < deadline do
  ARDOUR.LuaAPI.usleep(50000)
  s:save_state("", false, false, false, false, false)
  saves = saves + 1
end
print(string.format("ZU latency later %d", latency()))
print(string.format("ZU saves %d", saves))
export(s, "both", tonumber(os.getenv("ZU_FRAMES")))
pl, p, tr = nil, nil, nil
collectgarbage()
close_session()
print("ZU exported")
'''


def drums(seconds=3.0):
    """Stereo, deterministic: a kick and a noise snare on a 120 bpm grid, hats in between."""
    n = int(seconds * RATE)
    t = np.arange(n) / RATE
    x = np.zeros((2, n))
    rng = np.random.default_rng(48)
    beat = RATE // 2
    for k, start in enumerate(range(0, n, beat // 2)):
        m = min(n - start, beat // 2)
        tt = t[:m]
        if k % 4 == 0:
            hit = 0.7 * np.sin(2 * np.pi * (50 + 80 * np.exp(-tt * 30)) * tt) * np.exp(-tt * 9)
            x[:, start:start + m] += hit
        elif k % 4 == 2:
            hit = 0.4 * rng.standard_normal(m) * np.exp(-tt * 20)
            x[0, start:start + m] += hit
            x[1, start:start + m] += 0.8 * hit
        hat = 0.08 * rng.standard_normal(m) * np.exp(-tt * 80)
        x[0, start:start + m] += 0.6 * hat
        x[1, start:start + m] += hat
    # The two tracks' sum stays below full scale, which the export would clip.
    return 0.4 * x / np.max(np.abs(x))


def window_db(x):
    n = (x.shape[1] // WINDOW) * WINDOW
    w = x[:, :n].reshape(x.shape[0], -1, WINDOW)
    return 10.0 * np.log10(np.mean(w * w, axis=2) + 1e-30)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--module", required=True)
    ap.add_argument("--name", required=True, help="the plug-in's name as the scanner lists it")
    ap.add_argument("--lookahead", required=True, help="INDEX=VALUE: the look-ahead parameter and its 10 ms value")
    ap.add_argument("--set", action="append", default=[], help="INDEX=VALUE set before the look-ahead")
    ap.add_argument("--latency", type=int, default=480, help="the latency 10 ms gives")
    ap.add_argument("--at-once", action="store_true",
                    help="the host thread's call hands the plug-in the change (Ardour's VST 2 road; its VST 3 "
                         "road hands changes to the processor only), so Ardour holds the latency as it returns")
    ap.add_argument("--peer", action="store_true",
                    help="a plug-in not built here: at 1 : 1 it need not leave every sample as it is")
    ap.add_argument("--work")
    a = ap.parse_args()

    work = a.work or tempfile.mkdtemp(prefix="zu-ardour-latency-")
    check = Checks()

    try:
        home = os.path.join(work, "home")
        os.makedirs(home, exist_ok=True)
        env = env_for(home)
        lib = ardour_lib()
        module = os.path.abspath(a.module.rstrip("/"))
        vst3 = module.endswith(".vst3")
        code, out = scan(module, env, lib)
        if not check(code == 0, "scanner indexes " + os.path.basename(module), out[-2000:]):
            return 1

        index, value = a.lookahead.split("=", 1)
        signal = drums()
        session_env = dict(env)
        session_env["VST3_PATH" if vst3 else "LXVST_PATH"] = os.path.dirname(module)
        session_env.update({
            "ZU_SESSION_DIR": os.path.join(work, "session"),
            "ZU_EXPORT_DIR": os.path.join(work, "export"),
            "ZU_FORMAT": "vst3" if vst3 else "vst2",
            "ZU_PLUGIN_NAME": a.name,
            "ZU_SETTINGS": " ".join(a.set),
            "ZU_LOOKAHEAD_INDEX": index,
            "ZU_LOOKAHEAD_VALUE": value,
            "ZU_FRAMES": str(signal.shape[1]),
            "ZU_LATENCY": str(a.latency),
            "ZU_DEADLINE": "60",
        })
        os.makedirs(session_env["ZU_EXPORT_DIR"], exist_ok=True)
        ok, out, _ = lua(LUA_CREATE, session_env, work, "create")
        if not check(ok, "session with two stereo tracks", out[-3000:]):
            return 1
        import_wav(session_env["ZU_SESSION_DIR"], signal, ("t1", "t2"))
        ok, out, _ = lua(LUA_EXPORT, session_env, work, "both")
        if not check(ok, "plug-in on the first track, look-ahead 0 then 10 ms, exported", out[-3000:]):
            return 1
        print("".join(line + "\n" for line in out.splitlines() if line.startswith(("ZU latency", "ZU saves"))), end="")

        def told(when):
            return [int(line.split()[-1]) for line in out.splitlines() if line.startswith("ZU latency " + when)]
        if a.at_once:
            check(told("after") == [a.latency], "Ardour holds the new latency as the Lua call returns (%s)" %
                  told("after"), "expected %d" % a.latency)
        check(told("later") == [a.latency], "Ardour holds the new latency before the export (%s)" % told("later"),
              "expected %d" % a.latency)

        rate, both = read_wav(os.path.join(session_env["ZU_EXPORT_DIR"], "both.wav"))
        if not check(rate == RATE and both.shape[0] == 2, "the export is stereo at the session rate",
                     "%d Hz, %d channels" % (rate, both.shape[0])):
            return 1
        n = min(both.shape[1], signal.shape[1])
        twice = 2.0 * signal[:, EDGE:n - EDGE]
        got = both[:, EDGE:n - EDGE]
        # The plug-in's track is the export less the plain one: where it sits in time.
        own = (both[:, :n] - signal[:, :n])[0]
        lags = list(range(-a.latency - 120, a.latency + 121))
        core = slice(EDGE + 2 * a.latency, n - EDGE - 2 * a.latency)
        score = [np.dot(own[core], np.roll(signal[0, :n], lag)[core]) for lag in lags]
        lag = lags[int(np.argmax(score))]
        check(lag == 0, "the plug-in's track sits where the other does (offset %d samples)" % lag,
              "offset %d samples" % lag)
        da, db = window_db(got), window_db(twice)
        # The export is 16-bit: quieter windows would measure its rounding.
        loud = db > LOUD_DB
        gap = float(np.max(np.abs(da - db)[loud])) if loud.any() else None
        check(gap is not None and gap <= TOLERANCE_DB,
              "the tracks line up: the sum is twice one track (largest 10 ms gap %s dB)" % gap,
              "largest 10 ms RMS gap %s dB" % gap)
        if not a.peer:
            # Where they line up, each sample is twice the track's.
            worst = float(np.max(np.abs(got - twice)))
            peak = float(np.max(np.abs(twice)))
            check(worst <= 1e-3 * peak, "sample by sample (largest difference %.3g of peak %.3g)" % (worst, peak),
                  "largest difference %.3g" % worst)
        return 1 if check.failures else 0
    finally:
        if not a.work:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
