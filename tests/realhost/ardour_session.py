#!/usr/bin/python3
"""Drives a headless Ardour session around one plug-in and compares its export with zuhost.

Usage: ardour_session.py --zuhost ZUHOST --module PLUGIN.so|BUNDLE.vst3 --name NAME
                         --set 'PARAMETER=VALUE' [--label NAME] [--work DIR]

Steps: both the scanner and the sessions run with HOME and the XDG folders in a temporary
folder; the scanner indexes the module; session 1 makes a stereo track; the test WAV is imported
into the session (its channels copied into the session's audio folder and registered as sources
and a region of the track's playlist); session 2 puts the plug-in on the track, changes one
parameter, exports and saves; session 3 reopens, reads the parameter back and exports again.
zuhost renders the same WAV with the same setting; the exports must agree with it after the
latency it reports (10 ms RMS within 0.05 dB away from the region's edges), and with each other.
Prints one line per check ("ok ..." or "FAIL ...") and exits 0 only when all passed.
"""

import argparse
import os
import re
import shutil
import subprocess
import sys
import tempfile
import xml.etree.ElementTree as ET

import numpy as np
from scipy.io import wavfile

RATE = 48000
SECONDS = 3.0
SUPERCLOCK_PER_SAMPLE = 282240000 // RATE  # Ardour 7's timeline unit at 48 kHz
EDGE = int(0.05 * RATE)     # keep clear of the fades Ardour puts on region edges
WINDOW = int(0.01 * RATE)   # 10 ms RMS windows
TOLERANCE_DB = 0.05
QUIET_DB = -70.0            # windows this quiet say nothing about gain


def ardour_lib():
    out = subprocess.run(["dpkg", "-L", "ardour"], capture_output=True, text=True, check=True).stdout
    for line in out.splitlines():
        if line.endswith("/ardour-vst-scanner"):
            return os.path.dirname(line)
    raise SystemExit("FAIL ardour's scanner is not installed (scripts/deps installs ardour)")


def test_signal():
    """Stereo, deterministic: tone bursts at stepping levels, a different level on each side."""
    t = np.arange(int(SECONDS * RATE)) / RATE
    levels = np.array([-30.0, -6.0, -18.0, -3.0, -40.0, -12.0])
    step = np.minimum((t / (SECONDS / len(levels))).astype(int), len(levels) - 1)
    amp = 10.0 ** (levels[step] / 20.0)
    left = amp * np.sin(2 * np.pi * 440.0 * t)
    right = 0.5 * amp * np.sin(2 * np.pi * 660.0 * t + 0.3)
    rng = np.random.default_rng(34)
    noise = 0.003 * rng.standard_normal((2, t.size))
    return np.stack([left, right]).astype(np.float64) + noise


def env_for(home):
    env = dict(os.environ)
    env.update({
        "HOME": home,
        "XDG_CONFIG_HOME": os.path.join(home, ".config"),
        "XDG_CACHE_HOME": os.path.join(home, ".cache"),
        "XDG_DATA_HOME": os.path.join(home, ".local", "share"),
        # Plug-ins not built with our sanitizers keep what they keep at exit.
        "ASAN_OPTIONS": "detect_leaks=0",
    })
    for d in ("XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME"):
        os.makedirs(env[d], exist_ok=True)
    return env


def run(cmd, env, timeout=300, input_text=None):
    """(exit code, standard output and error); a program that outlives the timeout is killed and
    answers -9 with what it printed and a line that says so."""
    try:
        r = subprocess.run(cmd, env=env, capture_output=True, text=True, timeout=timeout, input=input_text)
    except subprocess.TimeoutExpired as e:
        def text(b):
            return (b.decode(errors="replace") if isinstance(b, bytes) else b) or ""
        return -9, text(e.stdout) + text(e.stderr) + "\n%s timed out after %d s\n" % (os.path.basename(cmd[0]), timeout)
    return r.returncode, r.stdout + r.stderr


class Checks:
    """Called as check(ok, what, detail): prints an ok or FAIL line and counts the failures."""

    def __init__(self):
        self.failures = 0

    def __call__(self, ok, what, detail=""):
        print(("ok " if ok else "FAIL ") + what + ((": " + detail) if detail and not ok else ""))
        if not ok:
            self.failures += 1
        return ok


def scan(module, env, lib):
    """Ardour's scanner for the module's format run over it; returns (exit code, output)."""
    scan_env = dict(env, LD_LIBRARY_PATH=lib + (":" + env["LD_LIBRARY_PATH"] if env.get("LD_LIBRARY_PATH") else ""))
    scanner = [os.path.join(lib, "ardour-vst3-scanner"), "-f", "-v"] if module.endswith(".vst3") else [
        os.path.join(lib, "ardour-vst-scanner"), "-f"]
    return run(scanner + [module], scan_env)


LUA_CREATE = r'''
AudioEngine:set_backend("None (Dummy)", "", "")
local s = create_session(os.getenv("ZU_SESSION_DIR"), "rh", 48000)
assert(s, "no session")
local tl = s:new_audio_track(2, 2, nil, 1, "t1", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
assert(tl:size() == 1, "no track")
local tr = tl:front()
-- Ports are connected by a thread of their own; the document must not be saved before it ran.
local master = s:master_out():input()
local function connected()
  for c = 0, 1 do
    if not tr:output():audio(c):connected_to(master:audio(c):name()) then return false end
  end
  return true
end
-- A generous deadline on a busy machine; then they are connected here.
local deadline = os.time() + 30
while not connected() and os.time() < deadline do ARDOUR.LuaAPI.usleep(50000) end
if not connected() then
  for c = 0, 1 do tr:output():audio(c):connect(master:audio(c):name()) end
end
assert(connected(), "the track does not reach the master bus")
s:save_state("", false, false, false, false, false)
tr, master = nil, nil
collectgarbage()
close_session()
print("ZU created")
'''

LUA_COMMON = r'''
local function find_param(pl, name)
  for j = 0, pl:parameter_count() - 1 do
    if pl:parameter_label(j) == name then return j end
  end
  return -1
end
local function export(s, name, frames)
  local se = s:simple_export()
  se:set_name(name)
  se:set_folder(os.getenv("ZU_EXPORT_DIR"))
  se:set_range(0, frames)
  assert(se:set_preset("75969a1c-3133-4694-864b-a1fa50e43348"), "no export preset")
  assert(se:check_outputs(), "no export outputs")
  assert(se:run_export(), "export failed")
  se = nil
  collectgarbage()
end
'''

# Loads the session in ZU_SESSION_DIR and puts the plug-in ZU_PLUGIN_NAME first on track t1 (pl).
LUA_LOAD_WITH_PLUGIN = LUA_COMMON + r'''
AudioEngine:set_backend("None (Dummy)", "", "")
local s = load_session(os.getenv("ZU_SESSION_DIR"), "rh")
assert(s, "session did not load")
local tr = s:route_by_name("t1")
assert(not tr:isnil(), "no track")
local kind = os.getenv("ZU_FORMAT") == "vst3" and ARDOUR.PluginType.VST3 or ARDOUR.PluginType.LXVST
local p = ARDOUR.LuaAPI.new_plugin(s, os.getenv("ZU_PLUGIN_NAME"), kind, "")
assert(not p:isnil(), "plug-in not found")
assert(tr:add_processor_by_index(p, 0, nil, true) == 0, "plug-in not added")
local pl = p:to_insert():plugin(0)
'''

LUA_PLUGIN = LUA_LOAD_WITH_PLUGIN + r'''local j = find_param(pl, os.getenv("ZU_PARAM"))
assert(j >= 0, "no such parameter")
assert(ARDOUR.LuaAPI.set_processor_param(p, j, tonumber(os.getenv("ZU_VALUE"))), "parameter not set")
print(string.format("ZU value %.9g", ARDOUR.LuaAPI.get_processor_param(p, j, true)))
export(s, "first", tonumber(os.getenv("ZU_FRAMES")))
s:save_state("", false, false, false, false, false)
-- Routes and plug-ins held by Lua past the session's end would be freed after it.
pl, p, tr = nil, nil, nil
collectgarbage()
close_session()
print("ZU exported")
'''

LUA_REOPEN = LUA_COMMON + r'''
AudioEngine:set_backend("None (Dummy)", "", "")
local s = load_session(os.getenv("ZU_SESSION_DIR"), "rh")
assert(s, "session did not load")
local tr = s:route_by_name("t1")
local p = tr:nth_plugin(0)
assert(not p:isnil(), "the plug-in is gone")
local pl = p:to_insert():plugin(0)
local j = find_param(pl, os.getenv("ZU_PARAM"))
assert(j >= 0, "no such parameter")
print(string.format("ZU value %.9g", ARDOUR.LuaAPI.get_processor_param(p, j, true)))
export(s, "again", tonumber(os.getenv("ZU_FRAMES")))
pl, p, tr = nil, nil, nil
collectgarbage()
close_session()
print("ZU exported")
'''


# Ardour 7.3 aborts now and then while it tears an export down when the plug-in on a stereo
# track has four inputs (a side chain): glibc reports a corrupted heap in the host's export
# channels. LSP's own side-chain compressor does the same, so a run that ends that way is run
# again from the session as it was, at most twice; every other failure counts at once.
HOST_HEAP_ABORT = re.compile(r"^(double free or corruption|munmap_chunk\(\): invalid pointer|free\(\): invalid)", re.M)


def tag_export_prefix(tag):
    # What each step exports: the plug-in step "first", the reopened session "again".
    return {"plugin": "first", "reopen": "again"}.get(tag, tag)


def lua(script, env, work, tag):
    path = os.path.join(work, tag + ".lua")
    with open(path, "w") as f:
        f.write(script)
    session = env.get("ZU_SESSION_DIR")
    saved = os.path.join(work, tag + "-session-before")
    if session and os.path.isdir(session):
        shutil.rmtree(saved, ignore_errors=True)
        shutil.copytree(session, saved, symlinks=True)
    for attempt in range(3):
        code, out = run(["ardour7-lua", path], env, timeout=600)
        if code == 0 or not HOST_HEAP_ABORT.search(out) or not os.path.isdir(saved):
            break
        print("note: ardour7-lua aborted in its own heap check (%s); running %s again" %
              (HOST_HEAP_ABORT.search(out).group(1), tag))
        shutil.rmtree(session, ignore_errors=True)
        shutil.copytree(saved, session, symlinks=True)
        exports = env.get("ZU_EXPORT_DIR")
        if exports and os.path.isdir(exports):
            for name in os.listdir(exports):
                if name.startswith(tag_export_prefix(tag)):
                    os.remove(os.path.join(exports, name))
    values = re.findall(r"^ZU value (\S+)$", out, re.M)
    ok = code == 0 and ("ZU created" in out or "ZU exported" in out)
    if not ok:
        out += "\n(ardour7-lua exit code %d)" % code
    return ok, out, values


def import_wav(session_dir, channels, tracks=("t1",)):
    """Copies each channel into the session's audio folder and registers sources and regions,
    one region on the playlist of each named track."""
    name = os.path.basename(session_dir.rstrip("/"))
    audio = os.path.join(session_dir, "interchange", name, "audiofiles")
    os.makedirs(audio, exist_ok=True)
    doc = os.path.join(session_dir, "rh.ardour")
    tree = ET.parse(doc)
    root = tree.getroot()
    ids = [int(e.get("id")) for e in root.iter() if (e.get("id") or "").isdigit()]
    next_id = max(ids + [0]) + 1000
    frames = channels.shape[1]
    length = "a%d@a0" % (frames * SUPERCLOCK_PER_SAMPLE)
    sources = root.find("Sources")
    source_ids = []
    for c in range(channels.shape[0]):
        fname = "test-%d.wav" % c
        wavfile.write(os.path.join(audio, fname), RATE, channels[c].astype(np.float32))
        sid = str(next_id + c)
        source_ids.append(sid)
        ET.SubElement(sources, "Source", {"name": fname, "type": "audio", "flags": "", "id": sid,
                                          "natural-position": "a0", "captured-for": "", "channel": "0",
                                          "origin": "", "gain": "1"})

    def region(name, rid, whole):
        attrs = {"name": name, "muted": "0", "opaque": "1", "locked": "0", "video-locked": "0",
                 "automatic": "1" if whole else "0", "whole-file": "1" if whole else "0",
                 "import": "1", "external": "0", "sync-marked": "0", "left-of-split": "0",
                 "right-of-split": "0", "hidden": "0", "position-locked": "0", "valid-transients": "0",
                 "start": "a0", "length": length, "position": "a0", "sync-position": "a0",
                 "ancestral-start": "a0", "ancestral-length": "a0@a0", "stretch": "1", "shift": "1",
                 "layering-index": "0", "tags": "", "contents": "0", "envelope-active": "0",
                 "default-fade-in": "0", "default-fade-out": "0", "fade-in-active": "1",
                 "fade-out-active": "1", "scale-amplitude": "1", "id": str(rid), "type": "audio",
                 "first-edit": "nothing", "channels": str(len(source_ids))}
        for c, sid in enumerate(source_ids):
            attrs["source-%d" % c] = sid
            attrs["master-source-%d" % c] = sid
        return attrs

    ET.SubElement(root.find("Regions"), "Region", region("test", next_id + 100, True))
    for k, track in enumerate(tracks):
        playlist = [p for p in root.find("Playlists") if p.get("name") == track][0]
        ET.SubElement(playlist, "Region", region("test.%d" % (k + 1), next_id + 101 + k, False))
    tree.write(doc, xml_declaration=True, encoding="UTF-8")


def read_wav(path):
    rate, x = wavfile.read(path)
    if x.dtype == np.int16:
        x = x / 32768.0
    elif x.dtype == np.int32:
        x = x / 2147483648.0
    x = np.asarray(x, np.float64)
    if x.ndim == 1:
        x = x[:, None]
    return rate, x.T


def window_db(x):
    n = (x.shape[1] // WINDOW) * WINDOW
    w = x[:, :n].reshape(x.shape[0], -1, WINDOW)
    return 10.0 * np.log10(np.mean(w * w, axis=2) + 1e-30)


def compare(a, b):
    """Largest 10 ms RMS gap in dB between two stereo signals, over windows that carry sound."""
    n = min(a.shape[1], b.shape[1])
    a, b = a[:, EDGE:n - EDGE], b[:, EDGE:n - EDGE]
    da, db = window_db(a), window_db(b)
    loud = np.maximum(da, db) > QUIET_DB
    if not loud.any():
        return None
    return float(np.max(np.abs(da - db)[loud]))


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--zuhost", required=True)
    ap.add_argument("--module", required=True)
    ap.add_argument("--name", required=True, help="the plug-in's name as the scanner lists it")
    ap.add_argument("--set", required=True, help="PARAMETER=VALUE, the value normalised 0..1")
    ap.add_argument("--label", help="the parameter's name in Ardour, when it differs from zuhost's")
    ap.add_argument("--work")
    a = ap.parse_args()

    work = a.work or tempfile.mkdtemp(prefix="zu-ardour-")
    keep = bool(a.work)
    check = Checks()

    try:
        home = os.path.join(work, "home")
        os.makedirs(home, exist_ok=True)
        env = env_for(home)
        lib = ardour_lib()
        module = os.path.abspath(a.module.rstrip("/"))
        vst3 = module.endswith(".vst3")
        param, value = a.set.rsplit("=", 1)

        code, out = scan(module, env, lib)
        if not check(code == 0, "scanner indexes " + os.path.basename(module), out[-2000:]):
            return 1

        session_env = dict(env)
        session_env["VST3_PATH" if vst3 else "LXVST_PATH"] = os.path.dirname(module)
        session_env.update({
            "ZU_SESSION_DIR": os.path.join(work, "session"),
            "ZU_EXPORT_DIR": os.path.join(work, "export"),
            "ZU_FORMAT": "vst3" if vst3 else "vst2",
            "ZU_PLUGIN_NAME": a.name,
            "ZU_PARAM": a.label or param,
            "ZU_VALUE": value,
        })
        os.makedirs(session_env["ZU_EXPORT_DIR"], exist_ok=True)
        signal = test_signal()
        session_env["ZU_FRAMES"] = str(signal.shape[1])

        ok, out, _ = lua(LUA_CREATE, session_env, work, "create")
        if not check(ok, "session with a stereo track", out[-3000:]):
            return 1
        import_wav(session_env["ZU_SESSION_DIR"], signal)
        wav = os.path.join(work, "test.wav")
        wavfile.write(wav, RATE, signal.T.astype(np.float32))

        ok, out, values = lua(LUA_PLUGIN, session_env, work, "plugin")
        if not check(ok and len(values) == 1, "plug-in on the track, parameter set, exported", out[-3000:]):
            return 1
        set_value = float(values[0])

        # Names may repeat (two processors each have a "Ratio"); both sides take the first.
        code, out = run([a.zuhost, module, "--list"], env)
        rows = [line.split("\t") for line in out.splitlines() if line.count("\t") >= 4]
        index = next((r[0] for r in rows if r[1] == param), param)
        zu_out = os.path.join(work, "zuhost.wav")
        code, out = run([a.zuhost, module, "--set", "%s=%s" % (index, value), "--info", "--input", wav,
                         "--output", zu_out, "--quiet"], env)
        if not check(code == 0, "zuhost renders the same file and setting", out[-2000:]):
            return 1
        m = re.search(r"^latency: (\d+)$", out, re.M)
        latency = int(m.group(1)) if m else 0

        first = os.path.join(session_env["ZU_EXPORT_DIR"], "first.wav")
        rate, ardour = read_wav(first)
        _, zu = read_wav(zu_out)
        if not check(rate == RATE and ardour.shape[0] == 2 and ardour.shape[1] == signal.shape[1],
                     "the export is stereo at the session rate and as long as the file",
                     "%d Hz, %d channels, %d frames" % (rate, ardour.shape[0], ardour.shape[1])):
            return 1
        gap = compare(ardour, zu[:, latency:])
        check(gap is not None and gap <= TOLERANCE_DB,
              "export agrees with zuhost after %d samples (largest gap %s dB)" % (latency, gap),
              "largest 10 ms RMS gap %s dB" % gap)
        dry = compare(ardour, signal)
        check(dry is not None and dry > 0.5, "the plug-in changed the sound",
              "largest gap to the dry signal %s dB" % dry)

        ok, out, values = lua(LUA_REOPEN, session_env, work, "reopen")
        if not check(ok and len(values) == 1, "reopened session keeps the plug-in and exports", out[-3000:]):
            return 1
        check(float(values[0]) == set_value, "the parameter is kept", "%s then %s" % (set_value, values[0]))
        _, again = read_wav(os.path.join(session_env["ZU_EXPORT_DIR"], "again.wav"))
        gap2 = compare(ardour, again)
        check(gap2 is not None and gap2 <= TOLERANCE_DB,
              "the reopened session renders the same (largest gap %s dB)" % gap2,
              "largest 10 ms RMS gap %s dB" % gap2)
        return 1 if check.failures else 0
    finally:
        if not keep:
            shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
