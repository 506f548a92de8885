// The test host zuhost, driven as a program: over the test gain effect, over a real
// plug-in that nobody here wrote, and against scipy's reading of WAV files.

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "ZuTestSupport.h"

namespace {

// Runs the host program as a child process through the shell and judges it from outside: exit
// code, stdout, stderr and the files it writes. Most tests build a command line with Zuhost and
// Quote and work in a TempDir of their own, so WAV and state files pass from one run to the next
// within a test but not between tests. Python with scipy reads the rendered audio independently,
// and the last test hands plug-ins to Ardour's scanner instead of zuhost.
const std::string kZuhost = ZU_ZUHOST;
const std::string kGain = ZU_TEST_VST2_MODULE;
// Fixed install paths. The tests that need these files assert that they exist, so a machine
// without the packages fails them rather than skipping them.
const std::string kLspCompressor = "/usr/lib/vst/lsp-plugins/compressor-stereo.so";
const std::string kArdourLib = "/usr/lib/ardour7";


using Result = ZuTest::ShellResult;
using ZuTest::RunShell;
std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }


// The args string goes into the shell line as it is, so one string can carry several options, and
// callers must Quote every path or value with a space in it. The env text stands before the
// program because the shell takes NAME=value words as environment only there.
Result Zuhost(const std::string& args, const ZuTest::TempDir& dir, const std::string& env = "") {
    return RunShell(env + " " + Quote(kZuhost) + " " + args, dir);
}

bool Exists(const std::string& path) { return std::ifstream(path).good(); }

// Foreign plug-ins are not built with our sanitizers; what they keep at exit is theirs.
const std::string kForeignEnv = "ASAN_OPTIONS=detect_leaks=0";

// A host built elsewhere hangs on a module of the sanitizer build even with the runtime
// preloaded, so that build scans only the foreign plug-in.
#ifdef ZU_SANITIZER_BUILD
constexpr bool kScanOwnModule = false;
#else
constexpr bool kScanOwnModule = true;
#endif

}  // namespace

// The gain effect's parameter 3 works as a probe: its display text repeats what the plug-in was
// told, so a single --list line shows the host's side of the conversation.
TEST(Zuhost, InfoAndListShowThePluginAndTheHostsAnswers) {
    ZuTest::TempDir dir;
    Result r = Zuhost(Quote(kGain) + " --info --list --block 256 --rate 44100", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("name: Zu Test Gain With A Name Longer\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("vendor: Quillstone\n"), std::string::npos);
    EXPECT_NE(r.out.find("id: 'ZuT2' 0x5A755432\n"), std::string::npos);
    EXPECT_NE(r.out.find("inputs: 2\noutputs: 2\nparameters: 4\n"), std::string::npos);
    EXPECT_NE(r.out.find("0\tGain\t0.5\t0.500\tx2\n"), std::string::npos) << r.out;
    // The name stops after 24 characters, in the middle of a word. The tab that follows in the
    // expected text proves that nothing comes after the cut.
    EXPECT_NE(r.out.find("2\tAn Unusually Long Parame\t"), std::string::npos);
    // Version, rate and block size as the plug-in heard them on resume.
    EXPECT_NE(r.out.find("3\tHost\t0\t2400 44100 256\t\n"), std::string::npos);
    // With no --rate or --block the probe shows the defaults, 48000 and 512. Only the version is
    // overridden here, from 2400 to 2200.
    r = Zuhost(Quote(kGain) + " --list --host-version 2200", dir);
    EXPECT_NE(r.out.find("3\tHost\t0\t2200 48000 512\t\n"), std::string::npos) << r.out;
    r = Zuhost("--help", dir);
    EXPECT_EQ(r.code, 0);
    EXPECT_NE(r.out.find("Usage: zuhost PLUGIN.so"), std::string::npos);
}

// Each case sets one parameter in a fresh process and looks for one line of the list. Values such
// as 0.25 and 0.75 are exact in binary and print unchanged, while 0.1 is not and prints its float
// neighbour to nine digits. A second rounding on the way could change those digits.
TEST(Zuhost, SetsParametersByNameOrIndexRoundedToFloatOnce) {
    ZuTest::TempDir dir;
    struct Case { const char* set; const char* line; } cases[] = {
        {"Gain=0.25", "0\tGain\t0.25\t"},
        {"gain=1", "0\tGain\t1\t"},                       // case-blind when no exact match
        {"0=0", "0\tGain\t0\t"},                           // digits are an index
        {"Gain Trim=0.1", "1\tGain Trim\t0.100000001\t"},  // 0.1 as the nearest float
        {"an unusually=0.75", "2\tAn Unusually Long Parame\t0.75\t"},  // a unique prefix
        {"Gain=0.3", "1\tGain Trim\t0\t"},                 // an exact name wins over a prefix
    };
    // The last case looks at the parameter that was not named: \"Gain\" also begins \"Gain Trim\",
    // so Trim still reading 0 shows that the value did not go there.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        Result r = Zuhost(Quote(kGain) + " --set " + Quote(c.set) + " --list", dir);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find(c.line), std::string::npos) << r.out;
    }
}

// Scripts can tell failures apart by exit code: 1 bad usage, 2 missing file, 3 no usable plug-in,
// 4 unknown parameter, 5 ambiguous name, 6 bad value, 7 bad WAV, 8 unwritable output. A change to
// these numbers has to be made in this table too.
TEST(Zuhost, EachFailureHasItsMessageAndExitCode) {
    ZuTest::TempDir dir;
    ZuTest::WriteFile(dir.Path("junk.wav"), "RIFF\x10\0\0\0WAVEjunkjunk");
    // Used in two roles: as a plug-in that cannot be loaded (code 3) and as an --input without a
    // RIFF header (code 7).
    ZuTest::WriteFile(dir.Path("text.so"), "not a module");
    std::string g = Quote(kGain);
    struct Case { std::string args; int code; const char* message; } cases[] = {
        {Quote(dir.Path("absent.so")) + " --info", 2, "missing file: "},
        {g + " --input " + Quote(dir.Path("absent.wav")), 2, "missing file: "},
        {g + " --load-state " + Quote(dir.Path("absent.bin")), 2, "missing file: "},
        {Quote(dir.Path("text.so")) + " --info", 3, "not a VST 2 plug-in: "},
        {"/lib/x86_64-linux-gnu/libz.so.1 --info", 3, "(no VSTPluginMain or main)"},
        {g + " --set Volume=0.5", 4, "unknown parameter: \"Volume\""},
        {g + " --set 4=0.5", 4, "unknown parameter: index 4"},
        {g + " --set Gai=0.5", 5, "ambiguous parameter: \"Gai\" matches 0 \"Gain\", 1 \"Gain Trim\""},
        {g + " --set Gain=1.5", 6, "bad value for \"Gain\": \"1.5\""},
        {g + " --set Gain=-0.1", 6, "bad value"},
        {g + " --set Gain=nan", 6, "bad value"},
        {g + " --set Gain=0,5", 6, "bad value"},
        {g + " --set Gain=", 6, "bad value"},
        {g + " --input " + Quote(dir.Path("junk.wav")), 7, "unreadable WAV "},
        {g + " --input " + Quote(dir.Path("text.so")), 7, "not a RIFF WAVE file"},
        {g + " --host-version 0 --info", 3, "(its entry gave no effect)"},
        {g + " --bogus", 1, "unknown option --bogus"},
        {g + " --signal hum", 1, "unknown signal \"hum\""},
        {g + " --block 0", 1, "--block takes"},
        {g + " --signal sine --output " + Quote(dir.Path("no/such/dir/out.wav")), 8, "cannot write "},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args);
        Result r = Zuhost(c.args, dir);
        EXPECT_EQ(r.code, c.code) << r.err;
        // rfind with position 0 can match only at the very start, so this is a prefix test: the
        // message must be the first thing on stderr, with no other output before it.
        EXPECT_EQ(r.err.rfind("zuhost: ", 0), 0u) << r.err;
        EXPECT_NE(r.err.find(c.message), std::string::npos) << r.err;
    }
}

// Gain stays at its default of 0.5, which leaves samples unchanged, so no --set is needed. The
// 1531 frames are no multiple of the block of 100: fifteen full blocks leave 31 frames, which
// covers the short last block. The float data reaches 1.2, so clipping at full scale would show up
// as a difference.
TEST(Zuhost, WavInputAndOutputAgreeWithScipy) {
    ZuTest::TempDir dir;
    // Python writes the inputs (16 and 32-bit PCM and float with scipy, 24-bit with the wave
    // module, which scipy cannot write), zuhost passes them through at unity gain, and
    // scipy's reading of the float output must equal scipy's reading of the input, scaled.
    std::string program = R"PY(
import sys, wave, subprocess
import numpy as np
from scipy.io import wavfile
d, zuhost, plugin = sys.argv[1], sys.argv[2], sys.argv[3]
rng = np.random.default_rng(7)
n = 1531
data = {
  'i16': (rng.integers(-32768, 32768, (n, 2)).astype(np.int16), 2**15),
  'i32': (rng.integers(-2**31, 2**31, (n, 2), dtype=np.int64).astype(np.int32), 2**31),
  'f32': (rng.uniform(-1.2, 1.2, (n, 2)).astype(np.float32), 1),
}
for k, (x, s) in data.items():
  wavfile.write(f'{d}/{k}.wav', 44100, x)
x24 = rng.integers(-2**23, 2**23, (n, 2))
with wave.open(f'{d}/i24.wav', 'wb') as w:
  w.setnchannels(2); w.setsampwidth(3); w.setframerate(44100)
  w.writeframes(b''.join(int(v).to_bytes(3, 'little', signed=True) for v in x24.reshape(-1)))
data['i24'] = (None, 2**31)
for k, (_, s) in data.items():
  subprocess.run([zuhost, plugin, '--input', f'{d}/{k}.wav', '--output', f'{d}/{k}-out.wav', '--block', '100'], check=True)
  rate, x = wavfile.read(f'{d}/{k}.wav')
  rate2, y = wavfile.read(f'{d}/{k}-out.wav')
  want = (x.astype(np.float64) / s).astype(np.float32)
  ok = rate2 == 44100 and y.dtype == np.float32 and y.shape == want.shape and np.array_equal(y, want)
  print(k, 'ok' if ok else 'DIFFERENT', y.dtype, y.shape)
)PY";
    // The lone dash makes Python read the program from stdin, which leaves the arguments free for
    // the directory, the host and the plug-in. The 24-bit file is scaled by 2**31 like the 32-bit
    // one because scipy returns such samples in the upper bytes of an int32.
    std::string out = ZuTest::RunCommand(std::string(ZU_PYTHON) + " - " + Quote(dir.Path("")) + " " +
                                         Quote(kZuhost) + " " + Quote(kGain), program);
    // The order of the lines follows the dict's insertion order, with i24 added last. A zuhost run
    // that fails raises in Python through check=True, so later lines are missing and the
    // comparison fails.
    EXPECT_EQ(out,
              "i16 ok float32 (1531, 2)\ni32 ok float32 (1531, 2)\nf32 ok float32 (1531, 2)\n"
              "i24 ok float32 (1531, 2)\n");
}

TEST(Zuhost, BuiltInSignalsAreTheSameOnEveryRun) {
    ZuTest::TempDir dir;
    for (const char* kind : {"sine", "steps", "bursts", "drums"}) {
        SCOPED_TRACE(kind);
        std::string a = dir.Path(std::string(kind) + "-a.wav"), b = dir.Path(std::string(kind) + "-b.wav");
        ASSERT_EQ(Zuhost(Quote(kGain) + " --signal " + kind + " --length 1.5 --rate 44100 --output " + Quote(a), dir).code, 0);
        // The second run differs only in its block size, 77 instead of the default, so equal files
        // also show that the signal does not depend on how the render is cut up.
        ASSERT_EQ(Zuhost(Quote(kGain) + " --signal " + kind + " --length 1.5 --rate 44100 --block 77 --output " + Quote(b), dir).code, 0);
        EXPECT_EQ(ZuTest::ReadFile(a), ZuTest::ReadFile(b));
        std::string check = ZuTest::RunCommand(std::string(ZU_PYTHON) +
            " -c 'import sys, numpy as np\nfrom scipy.io import wavfile\nr, x = wavfile.read(sys.argv[1])\n"
            "print(r, x.shape[0], x.shape[1], 0.05 < np.abs(x).max() <= 1.0)' " + Quote(a));
        // Two silent files would be equal as well, so the peak must lie above 0.05 and not exceed
        // 1.0. The length is 1.5 s x 44100 = 66150 frames.
        EXPECT_EQ(check, "44100 66150 2 True\n");
    }
}

// Both files are mono and the effect has two inputs: the main file takes the first and the side
// chain the next one. The main file sets the length, so the output has 300 frames although the
// side chain ends after 200, and frame 200 is the first silent one on the right.
TEST(Zuhost, SideChainFeedsTheInputsAfterTheMainSignal) {
    ZuTest::TempDir dir;
    ZuTest::RunCommand(std::string(ZU_PYTHON) + " -c 'import sys, numpy as np\nfrom scipy.io import wavfile\n"
                       "wavfile.write(sys.argv[1], 48000, np.full(300, 0.25, np.float32))\n"
                       "wavfile.write(sys.argv[2], 48000, np.full(200, -0.5, np.float32))' " +
                       Quote(dir.Path("main.wav")) + " " + Quote(dir.Path("side.wav")));
    Result r = Zuhost(Quote(kGain) + " --input " + Quote(dir.Path("main.wav")) + " --sidechain " +
                      Quote(dir.Path("side.wav")) + " --output " + Quote(dir.Path("out.wav")), dir);
    ASSERT_EQ(r.code, 0) << r.err;
    // Left is the main file; right the side chain, silent once it ends.
    std::string check = ZuTest::RunCommand(std::string(ZU_PYTHON) +
        " -c 'import sys\nfrom scipy.io import wavfile\nr, x = wavfile.read(sys.argv[1])\n"
        "print(x.shape, x[0, 0], x[299, 0], x[0, 1], x[199, 1], x[200, 1])' " + Quote(dir.Path("out.wav")));
    EXPECT_EQ(check, "(300, 2) 0.25 0.25 -0.5 -0.5 0.0\n");
}

TEST(Zuhost, LongRendersShowProgress) {
    ZuTest::TempDir dir;
    // 31 s at the default 48000 Hz gives the 1488000 frames expected below, in 182 blocks of up to
    // 8192.
    Result r = Zuhost(Quote(kGain) + " --signal sine --length 31 --block 8192", dir);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("zuhost: rendering 100% (1488000 of 1488000 frames)"), std::string::npos) << r.err;
    // Quiet keeps the log of unanswered host calls, which comes once per opcode however
    // often the plug-in asks (here once per block).
    r = Zuhost(Quote(kGain) + " --signal sine --length 31 --block 8192 --quiet", dir);
    // Compares the whole of stderr, so a progress line, or a second report of the same call from
    // any of the 182 blocks, fails the test.
    EXPECT_EQ(r.err, "zuhost: host call 23 not answered (index 0, value 0)\n");
}

// Three renders of the same signal in separate processes: a after setting values and saving the
// state, b after only loading that state, c with the defaults. Nothing but the state file carries
// the settings from a to b.
TEST(Zuhost, StateSavedAndRestoredRendersTheSame) {
    ZuTest::TempDir dir;
    // The real compressor keeps its values in its own units, so their normalised read-back
    // may differ in the last bits after a restore; its sound may not.
    struct Plugin { std::string path, env, sets; bool sameList; } plugins[] = {
        {kGain, "", "--set Gain=0.3 --set 'Gain Trim=0.7'", true},
        {kLspCompressor, kForeignEnv, "--set cr=0.6 --set al=0.5 --set at=0.2", false},
    };
    for (const Plugin& p : plugins) {
        SCOPED_TRACE(p.path);
        ASSERT_TRUE(Exists(p.path)) << "scripts/deps installs lsp-plugins-vst";
        std::string s = Quote(dir.Path("state.bin")), a = Quote(dir.Path("a.wav")), b = Quote(dir.Path("b.wav")),
                    c = Quote(dir.Path("c.wav"));
        Result set = Zuhost(Quote(p.path) + " " + p.sets + " --list --signal drums --length 2 --output " + a +
                            " --save-state " + s, dir, p.env);
        ASSERT_EQ(set.code, 0) << set.err;
        Result restored = Zuhost(Quote(p.path) + " --load-state " + s + " --list --signal drums --length 2 --output " + b,
                                 dir, p.env);
        ASSERT_EQ(restored.code, 0) << restored.err;
        Result plain = Zuhost(Quote(p.path) + " --signal drums --length 2 --output " + c, dir, p.env);
        ASSERT_EQ(plain.code, 0) << plain.err;
        // Stdout holds the parameter list printed by --list, compared as text only where the
        // read-back is exact.
        if (p.sameList) {
            EXPECT_EQ(set.out, restored.out);
        }
        EXPECT_EQ(ZuTest::ReadFile(dir.Path("a.wav")), ZuTest::ReadFile(dir.Path("b.wav")));
        // Guards the comparison above: if the chosen settings did not change the sound, a and b
        // would be equal even with a state that restored nothing.
        EXPECT_NE(ZuTest::ReadFile(dir.Path("a.wav")), ZuTest::ReadFile(dir.Path("c.wav")));
    }
}

TEST(Zuhost, AnotherProductsChunkIsRefusedAndChangesNothing) {
    ZuTest::TempDir dir;
    ASSERT_TRUE(Exists(kLspCompressor)) << "scripts/deps installs lsp-plugins-vst";
    const std::string peer = Quote(dir.Path("peer.bin"));
    Result r = Zuhost(Quote(kLspCompressor) + " --set cr=0.6 --save-state " + peer, dir, kForeignEnv);
    ASSERT_EQ(r.code, 0) << r.err;
    // Both formats of our product: the peer's chunk is refused, the state stays as it was.
    for (const char* module : {ZU_TEST_PRODUCT_MODULE, ZU_TEST_PRODUCT_BUNDLE}) {
        SCOPED_TRACE(module);
        const std::string sets = " --set 0=0.3";
        Result plain = Zuhost(Quote(module) + sets + " --save-state " + Quote(dir.Path("a.bin")), dir);
        ASSERT_EQ(plain.code, 0) << plain.err;
        // Takes the same steps as the plain run apart from the foreign chunk, so any trace the
        // chunk left in the saved state would make b.bin differ from a.bin.
        Result loaded = Zuhost(Quote(module) + " --load-state " + peer + sets + " --save-state " +
                               Quote(dir.Path("b.bin")), dir);
        // A refused state is reported on stderr but is no failure of the run: zuhost goes on,
        // applies --set, saves and exits with 0.
        ASSERT_EQ(loaded.code, 0) << loaded.err;
        EXPECT_NE(loaded.err.find("zuhost: the plug-in refused the state\n"), std::string::npos) << loaded.err;
        EXPECT_EQ(ZuTest::ReadFile(dir.Path("a.bin")), ZuTest::ReadFile(dir.Path("b.bin")));
        // Our own chunk is taken.
        Result own = Zuhost(Quote(module) + " --load-state " + Quote(dir.Path("a.bin")), dir);
        EXPECT_EQ(own.err.find("refused"), std::string::npos) << own.err;
    }
}

TEST(Zuhost, LoadsAndSetsTheRealCompressorByName) {
    ZuTest::TempDir dir;
    ASSERT_TRUE(Exists(kLspCompressor)) << "scripts/deps installs lsp-plugins-vst";
    // The upper-case AL must find the plug-in's \"al\", and 0.6 reads back as its nearest float,
    // 0.600000024.
    Result r = Zuhost(Quote(kLspCompressor) + " --info --set cr=0.6 --set AL=0.5 --list", dir, kForeignEnv);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("name: Compressor Stereo\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("inputs: 2\noutputs: 2\n"), std::string::npos);
    EXPECT_NE(r.out.find("\tcr\t0.600000024\t15.8\t"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tal\t0.5\t-30.00\tdB\n"), std::string::npos) << r.out;
    // The short names are the ones that count: \"ratio\" matches no parameter, neither whole nor
    // as a prefix, and gives the unknown-parameter code.
    r = Zuhost(Quote(kLspCompressor) + " --set ratio=0.5", dir, kForeignEnv);
    EXPECT_EQ(r.code, 4);
}

TEST(ArdourScanner, FindsAndRunsOnPlugins) {
    ZuTest::TempDir dir;
    std::string scanner = kArdourLib + "/ardour-vst-scanner";
    ASSERT_TRUE(Exists(scanner)) << "scripts/deps installs ardour";
    // Seen byte by byte on a little-endian machine, the id 0x5A755432 is 32 54 75 5A, so 'ZuT2'
    // appears here as '2TuZ'.
    struct Case { std::string path, found, env; } cases[] = {
        // The scanner prints the id in memory order.
        {kLspCompressor, "[Info]: Found Plugin: 'csnu' Compressor Stereo", kForeignEnv},
        {kGain, "[Info]: Found Plugin: '2TuZ' Zu Test Gain With A Name Longer", kForeignEnv},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        if (c.path == kGain && !kScanOwnModule) continue;
        // HOME and the XDG directories point into the temporary directory, which keeps the scan
        // away from the user's own Ardour settings and cache and puts the cache file where the
        // check below reads it. A scan that hangs is ended after 60 seconds, and timeout's nonzero
        // exit code then fails the test.
        Result r = RunShell("HOME=" + Quote(dir.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir.Path(".config")) +
                           " XDG_CACHE_HOME=" + Quote(dir.Path(".cache")) + " LD_LIBRARY_PATH=" + Quote(kArdourLib) + " " + c.env +
                           " timeout 60 " + Quote(scanner) + " -f " + Quote(c.path), dir);
        EXPECT_EQ(r.code, 0) << r.err;
        EXPECT_NE((r.out + r.err).find(c.found), std::string::npos) << r.out << r.err;
    }
    // Without a scan of the gain effect there is no cache entry for it to check.
    if (!kScanOwnModule) return;
    // What the host keeps of our module: id, maker, pins and abilities as the record gives them.
    std::string cache = ZuTest::RunCommand("cat " + Quote(dir.Path(".cache/ardour7/vst")) + "/*.v2i");
    // The cache writes the id in decimal: 1517638706 is 0x5A755432, the number the --info test
    // expects.
    EXPECT_NE(cache.find("<VST2Info id=\"1517638706\" name=\"Zu Test Gain With A Name Longer\" creator=\"Quillstone\" "
                         "category=\"Effect\" version=\"\" n_inputs=\"2\" n_outputs=\"2\" n_midi_inputs=\"0\" "
                         "n_midi_outputs=\"0\" is_instrument=\"0\" can_process_replace=\"1\" has_editor=\"0\"/>"),
              std::string::npos) << cache;
}
