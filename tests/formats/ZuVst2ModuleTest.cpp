// Plug-in files on the VST 2.4 road, as a host loads them: the entry loaded with dlopen in
// this process, the test host zuhost, and Ardour's scanner. Table-driven over the files.

#include "formats/vst2/ZuVst2ABI.h"
#include "tests/support/ZuTestSupport.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

using namespace Vst2;

namespace {

// Loads each plug-in file of the kModules table and checks what a host gets from it, first in this
// process through dlopen and dlsym, then in child processes through zuhost and Ardour's scanner.
// In the in-process tests Host plays the host's callback, and the version it answers, held in
// gVersion, decides whether an entry hands out an instance. The fixture sets that version and a
// temporary configuration folder before each test, so the body can load modules at once and look
// for the folder an instance makes. The scanner test is built only without ZU_SANITIZER_BUILD and
// gives each file a home of its own.
struct Module {
    std::string path;
    std::string name, vendor;
    VstInt32 id;
    VstInt32 inputs, outputs;
    int midiInputs, midiOutputs;  // what the scanner makes of canDo; -1 = not checked
};
// A row added here goes through the two dlopen tests and the scanner test. The zuhost test names
// its modules in a table of its own and needs its own row.
const Module kModules[] = {
    {ZU_TEST_PRODUCT_MODULE, "Zu Test Product", "Quillstone", FourCC('Z', 'u', 'T', 'P'), 4, 2, 1, 1},
    {ZU_BRISCA_MODULE, "Brisca", "Quillstone", FourCC('Z', 'A', 'e', '$'), 4, 2, -1, -1},
};

// Read by Host at the moment of the call, so a test can change the answer between loading a module
// and calling its entry. It is a global because the callback's signature leaves no room for a
// test's own pointer.
VstIntPtr gVersion = 2400;
int gMidiAsks = 0;

// Opcodes other than the version get 0, so the modules have to work with a host that offers
// nothing more. The effect pointer is left unused.
VstIntPtr Host(AEffect*, VstInt32 opcode, VstInt32, VstIntPtr, void*, float) {
    if (opcode == audioMasterVersion) return gVersion;
    if (opcode == audioMasterWantMidi) ++gMidiAsks;
    return 0;
}

// A missing path and a plain file both give false, so the tests can use it before the folder
// exists.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// dlsym returns an object pointer, so its bytes are copied into the function pointer instead of
// being cast. A name the module doesn't export comes back as null, which the callers test for.
VstPluginMainProc EntryOf(void* module, const char* name) {
    void* symbol = dlsym(module, name);
    VstPluginMainProc entry = nullptr;
    memcpy(&entry, &symbol, sizeof entry);
    return entry;
}

class Vst2Module : public testing::Test {
protected:
    void SetUp() override {
        // The last argument makes setenv replace a value left by the environment or by the test
        // before. setenv copies the string, so the temporary from Path may end with this
        // statement.
        setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
        // The refusal test leaves 0 behind, and with that no later test would get an instance.
        gVersion = 2400;
    }
    // One folder serves both rows: the test product is expected to make it too, not only Brisca.
    std::string DataFolder() const { return dir_.Path("config/Quillstone/Quillstone Brisca"); }
    ZuTest::TempDir dir_;
};

TEST_F(Vst2Module, HostAnswering0GetsNothingAndNoModule) {
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.path);
        // RTLD_NOW resolves the functions while loading, so a missing one fails here with its
        // dlerror text and not in the middle of a test. RTLD_LOCAL keeps this module's names out
        // of the lookup of modules loaded later.
        void* module = dlopen(m.path.c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module, nullptr) << dlerror();
        gVersion = 0;
        for (const char* name : {"VSTPluginMain", "main"}) {
            VstPluginMainProc entry = EntryOf(module, name);
            ASSERT_NE(entry, nullptr) << name;
            EXPECT_EQ(entry(&Host), nullptr);
            EXPECT_EQ(entry(nullptr), nullptr);
        }
        // Looked at after both entries have refused both callbacks, so a refusal has to come
        // before anything is written to disk.
        EXPECT_FALSE(IsDirectory(DataFolder()));
        dlclose(module);
    }
}

TEST_F(Vst2Module, InstancesAreIndependentAndTheFileUnloadsCleanly) {
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.path);
        // Open, process, close and unload, three times over in one process.
        for (int round = 0; round < 3; ++round) {
            SCOPED_TRACE(round);
            void* module = dlopen(m.path.c_str(), RTLD_NOW | RTLD_LOCAL);
            ASSERT_NE(module, nullptr) << dlerror();
            VstPluginMainProc entry = EntryOf(module, "VSTPluginMain");
            ASSERT_NE(entry, nullptr);
            AEffect* a = entry(&Host);
            // The second instance comes through the other exported name, so both names are shown
            // to create instances and to share one loaded module.
            AEffect* b = EntryOf(module, "main")(&Host);
            ASSERT_NE(a, nullptr);
            ASSERT_NE(b, nullptr);
            EXPECT_NE(a, b);
            // The folder is there before effOpen is sent: making the instance is enough.
            EXPECT_TRUE(IsDirectory(DataFolder()));
            for (AEffect* e : {a, b}) {
                EXPECT_EQ(e->magic, kEffectMagic);
                EXPECT_EQ(e->uniqueID, m.id);
                EXPECT_EQ(e->numInputs, m.inputs);
                EXPECT_EQ(e->numOutputs, m.outputs);
                // The rate travels in the float argument and the block size in the value argument.
                // Both are given before effMainsChanged with 1 switches processing on, so the
                // plug-in prepares with 48000 Hz and 64 frames.
                e->dispatcher(e, effOpen, 0, 0, nullptr, 0.0f);
                e->dispatcher(e, effSetSampleRate, 0, 0, nullptr, 48000.0f);
                e->dispatcher(e, effSetBlockSize, 0, 64, nullptr, 0.0f);
                e->dispatcher(e, effMainsChanged, 0, 1, nullptr, 0.0f);
            }
            char name[64] = {};
            a->dispatcher(a, effGetEffectName, 0, 0, name, 0.0f);
            EXPECT_EQ(name, m.name);
            a->dispatcher(a, effGetVendorString, 0, 0, name, 0.0f);
            EXPECT_EQ(name, m.vendor);
            // A value set on one instance stays there.
            a->setParameter(a, 0, 0.125f);
            b->setParameter(b, 0, 0.75f);
            EXPECT_FLOAT_EQ(a->getParameter(a, 0), 0.125f);
            EXPECT_FLOAT_EQ(b->getParameter(b, 0), 0.75f);
            // Sized from the table, four inputs and two outputs at present, with as many frames as
            // effSetBlockSize announced. The pointer lists below stay valid because these vectors
            // aren't resized again.
            std::vector<std::vector<float>> in(static_cast<size_t>(m.inputs), std::vector<float>(64, 0.25f));
            std::vector<std::vector<float>> out(static_cast<size_t>(m.outputs), std::vector<float>(64, 0.0f));
            std::vector<float*> ip, op;
            for (auto& c : in) ip.push_back(c.data());
            for (auto& c : out) op.push_back(c.data());
            // Both instances write to the same output buffers, so the check after it sees what b
            // left there. It asks for a finite last sample, not for a particular sound.
            for (AEffect* e : {a, b}) e->processReplacing(e, ip.data(), op.data(), 64);
            EXPECT_TRUE(std::isfinite(out[0][63]));
            // a is switched off and then closed, and isn't touched after effClose, which ends the
            // instance.
            a->dispatcher(a, effMainsChanged, 0, 0, nullptr, 0.0f);
            a->dispatcher(a, effClose, 0, 0, nullptr, 0.0f);
            // The other one still works after the first went.
            b->processReplacing(b, ip.data(), op.data(), 64);
            EXPECT_FLOAT_EQ(b->getParameter(b, 0), 0.75f);
            // b is closed while still switched on, unlike a, so closing is tried from both states.
            b->dispatcher(b, effClose, 0, 0, nullptr, 0.0f);
            // Both instances are closed by now; their code lives in the module and would vanish
            // under them. 0 is dlclose's success.
            EXPECT_EQ(dlclose(module), 0);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Through zuhost and Ardour's scanner


using Result = ZuTest::ShellResult;
using ZuTest::RunShell;
std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }


// args goes into the shell line as it is, so callers quote the paths and values in it themselves.
Result Zuhost(const std::string& args, const ZuTest::TempDir& dir) {
    return RunShell("HOME=" + Quote(dir.Path("")) + " " + Quote(ZU_ZUHOST) + " " + args, dir);
}

TEST_F(Vst2Module, ZuhostHearsTheNewLatencyAndRestoresState) {
    const std::string product = Quote(ZU_TEST_PRODUCT_MODULE);
    // A latency is noticed where the plug-in's locks are held anyway (a preparation or the end
    // of a block) and announced at the next host call from outside the audio road.
    struct Case {
        // set is one "name=value" argument. The names hold spaces and brackets, hence the Quote
        // where it is used.
        std::string module, set;
        int before, after;
    } cases[] = {
        {ZU_TEST_PRODUCT_MODULE, "Frozen (Side-chain)=1", 128, 224},
        {ZU_BRISCA_MODULE, "Look-ahead=0.5", 0, 3000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.module);
        Result r = Zuhost(Quote(c.module) + " --info", dir_);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.out.find("latency: " + std::to_string(c.before) + "\n"), std::string::npos) << r.out;
        // A run that changes nothing must not announce anything, which gives the message expected
        // from the next run its meaning.
        EXPECT_EQ(r.err.find("IO changed"), std::string::npos) << r.err;
        r = Zuhost(Quote(c.module) + " --set " + Quote(c.set) + " --signal sine --length 0.1 --quiet", dir_);
        ASSERT_EQ(r.code, 0) << r.err;
        EXPECT_NE(r.err.find("zuhost: IO changed: inputs 4, outputs 2, latency " + std::to_string(c.after) + "\n"),
                  std::string::npos)
            << r.err;
    }

    // A render with settings, and the same from the state saved with them.
    const std::string state = dir_.Path("state.bin");
    // Shared by the three renders, so that a difference between the files can come only from the
    // settings.
    const std::string common = " --signal bursts --length 0.5 --block 100 --quiet";
    Result r = Zuhost(product + " --set " + Quote("Input gain=0.3") + " --save-state " + Quote(state) + common + " --output " +
                   Quote(dir_.Path("a.wav")),
               dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    r = Zuhost(product + " --load-state " + Quote(state) + common + " --output " + Quote(dir_.Path("b.wav")), dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    r = Zuhost(product + common + " --output " + Quote(dir_.Path("c.wav")), dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    const std::string a = ZuTest::ReadFile(dir_.Path("a.wav"));
    // A plain WAV header takes 44 bytes, so a longer file holds audio.
    EXPECT_GT(a.size(), 44u);
    EXPECT_EQ(a, ZuTest::ReadFile(dir_.Path("b.wav")));
    // c is rendered with neither the setting nor the state. If it equalled a, the gain would leave
    // no trace and the match of a and b would prove nothing.
    EXPECT_NE(a, ZuTest::ReadFile(dir_.Path("c.wav")));
}

#ifndef ZU_SANITIZER_BUILD
// A host built elsewhere hangs on a module of the sanitizer build, so only the default build
// scans.
TEST_F(Vst2Module, ArdourScannerListsThePlugin) {
    const std::string lib = "/usr/lib/ardour7";
    const std::string scanner = lib + "/ardour-vst-scanner";
    ASSERT_TRUE(std::ifstream(scanner).good()) << "scripts/deps installs ardour";
    for (const Module& m : kModules) {
        SCOPED_TRACE(m.path);
        // With a shared home the cache would hold the result of the file before, and the searches
        // below could match the wrong entry.
        ZuTest::TempDir home;
        Result r = RunShell("HOME=" + Quote(home.Path("")) + " XDG_CONFIG_HOME=" + Quote(home.Path("config")) +
                           " XDG_CACHE_HOME=" + Quote(home.Path(".cache")) +
                           " LD_LIBRARY_PATH=" + Quote(lib) + " timeout 60 " + Quote(scanner) + " -f " + Quote(m.path),
                       home);
        EXPECT_EQ(r.code, 0) << r.err;
        // The scanner prints the id in memory order.
        std::string id;
        // Takes the lowest byte first: an id of 0x41424344 gives "DCBA". The cast to unsigned
        // keeps the shift free of sign bits.
        for (int shift = 0; shift < 32; shift += 8) id += static_cast<char>((static_cast<uint32_t>(m.id) >> shift) & 0xFF);
        EXPECT_NE((r.out + r.err).find("Found Plugin: '" + id + "' " + m.name), std::string::npos) << r.out << r.err;
        // The wildcard stays outside the quotes so that the shell expands it.
        const std::string cache = ZuTest::RunCommand("cat " + Quote(home.Path(".cache/ardour7/vst")) + "/*.v2i");
        const std::string info = "id=\"" + std::to_string(m.id) + "\" name=\"" + m.name + "\" creator=\"" + m.vendor +
                                 "\" category=\"Unknown\" version=\"\" n_inputs=\"" + std::to_string(m.inputs) +
                                 "\" n_outputs=\"" + std::to_string(m.outputs) + "\"";
        EXPECT_NE(cache.find(info), std::string::npos) << cache;
        if (m.midiInputs >= 0) {
            const std::string midi = "n_midi_inputs=\"" + std::to_string(m.midiInputs) + "\" n_midi_outputs=\"" +
                                     std::to_string(m.midiOutputs) + "\" is_instrument=\"0\"";
            EXPECT_NE(cache.find(midi), std::string::npos) << cache;
        }
        // Both files carry the editor.
        EXPECT_NE(cache.find("can_process_replace=\"1\" has_editor=\"1\""), std::string::npos) << cache;
    }
}
#endif

}  // namespace
