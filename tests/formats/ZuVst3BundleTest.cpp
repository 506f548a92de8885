// Plug-in files of the framework as a VST 3 host meets them: the bundle's factory and its one
// class, a real host's scanner, both formats of one file in one process, and zuhost's VST 3
// road. Each case names a bundle, so every product of the family can join the table.

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <iostream>
#include <cstring>
#include <string>
#include <vector>

#include "ZuTestSupport.h"
#include "ZuVst3TestHost.h"
#include "formats/vst2/ZuVst2ABI.h"
#include "formats/vst3/ZuVst3ABI.h"
#include "ZuStringTestSupport.h"

using namespace Vst3;

namespace {

using ZuTest::Utf8;

struct Bundle {
    std::string bundle;  // the .vst3 folder
    std::string name, vendor, id;
    int inputs, auxInputs, midiInputs, midiOutputs;
    int maxUlps;                        // between renders of one signal at different block sizes,
    int settle;                         // counted from this frame on
    std::vector<std::string> settings;  // zuhost --set options each render is made with
    std::string sideOn;                 // what makes the plug-in listen to its side chain
    std::string shared;                 // a title several parameters share
    std::string newLatency;             // a change of latency, and what it becomes
    int latency;
    std::vector<std::string> grouped;   // titles that carry their group: the record's name first
};

const std::vector<Bundle>& Bundles() {
    // Brisca: ratio 4 at -20 dB in each mode, look-ahead 1.5 ms, the gate.
    const std::string ratio4 = " --set 25=0.3091 --set 26=0.48795";
    static const std::vector<Bundle> bundles = {
        {ZU_TEST_PRODUCT_BUNDLE, "Zu Test Product", "Quillstone", "5175696C6C73746F5A7554505A755450", 2, 2, 1, 1, 0, 0,
         {""}, "", "Controller", "--set Frozen=0.5", 144, {}},
        // Settings given before the first block settle in a way that depends on the block size:
        // the renders are compared from half a second on.
        {BRISCA_BUNDLE, "Brisca", "Quillstone", "5175696C6C73746F5A4165245A416524", 2, 2, 1, 0, 8, 24000,
         {"", "--set 4=0" + ratio4, "--set 4=0.5" + ratio4, "--set 4=1" + ratio4, "--set 13=0.1968", "--set 19=1"},
         "--set 14=1 --set 18=1", "Threshold", "--set 13=0.1968", 72,
         {"Threshold (Gate)", "Threshold (Processor 1)", "Threshold (Processor 2)", "Ratio (Processor 2)"}},
    };
    return bundles;
}

std::string Library(const Bundle& b) {
    std::string base = b.bundle.substr(b.bundle.rfind('/') + 1);
    base.resize(base.size() - 5);
    return b.bundle + "/Contents/x86_64-linux/" + base + ".so";
}

std::string Hex(const char* id) {
    std::string s;
    char text[3];
    for (int i = 0; i < 16; ++i) {
        snprintf(text, sizeof text, "%02X", static_cast<unsigned char>(id[i]));
        s += text;
    }
    return s;
}

template <class F>
F Symbol(void* module, const char* name) {
    void* p = dlsym(module, name);
    F f = nullptr;
    memcpy(&f, &p, sizeof f);
    return f;
}

using Result = ZuTest::ShellResult;
using ZuTest::RunShell;
std::string Quote(const std::string& s) { return ZuTest::ShellQuote(s); }


Result Shell(const std::string& command, const ZuTest::TempDir& dir) {
    return RunShell("XDG_CONFIG_HOME=" + Quote(dir.Path("config")) + " " + command, dir);
}

// Half a second of 48 kHz stereo float noise (fixed seed) at the given amplitude.
void WriteNoiseWav(const std::string& path, double amplitude) {
    ZuTest::RunCommand("/usr/bin/python3 - " + Quote(path) + " " + std::to_string(amplitude),
                       "import struct, sys, random\n"
                       "random.seed(7)\n"
                       "amp = float(sys.argv[2])\n"
                       "data = b''.join(struct.pack('<ff', amp * random.uniform(-1, 1), amp * random.uniform(-1, 1))\n"
                       "                for _ in range(24000))\n"
                       "head = b'RIFF' + struct.pack('<I', 36 + len(data)) + b'WAVEfmt ' + \\\n"
                       "       struct.pack('<IHHIIHH', 16, 3, 2, 48000, 48000 * 8, 8, 32)\n"
                       "open(sys.argv[1], 'wb').write(head + b'data' + struct.pack('<I', len(data)) + data)\n");
}

Result Zuhost(const Bundle& b, const std::string& args, const ZuTest::TempDir& dir) {
    return Shell(Quote(ZU_ZUHOST) + " " + Quote(b.bundle) + " " + args, dir);
}

class Vst3Bundle : public testing::TestWithParam<Bundle> {
protected:
    void SetUp() override {
        setenv("XDG_CONFIG_HOME", dir_.Path("config").c_str(), 1);
        module_ = dlopen(Library(GetParam()).c_str(), RTLD_NOW | RTLD_LOCAL);
        ASSERT_NE(module_, nullptr) << dlerror();
        getFactory_ = Symbol<GetFactoryProc>(module_, "GetPluginFactory");
        ASSERT_NE(getFactory_, nullptr);
    }
    void TearDown() override {
        if (module_) dlclose(module_);
    }

    ZuTest::TempDir dir_;
    void* module_ = nullptr;
    GetFactoryProc getFactory_ = nullptr;
};

TEST_P(Vst3Bundle, TheFactoryOffersOneClassAndIsRebuiltAfterItsLastRelease) {
    const Bundle& b = GetParam();
    EXPECT_TRUE(Symbol<ModuleEntryProc>(module_, "ModuleEntry")(module_));
    IPluginFactory* f = getFactory_();
    ASSERT_NE(f, nullptr);
    IPluginFactory* again = getFactory_();
    EXPECT_EQ(again, f);
    EXPECT_EQ(again->release(), 1u);

    PFactoryInfo fi{};
    ASSERT_EQ(f->getFactoryInfo(&fi), kResultOk);
    EXPECT_STREQ(fi.vendor, b.vendor.c_str());
    EXPECT_EQ(fi.flags, PFactoryInfo::kUnicode);
    EXPECT_EQ(std::string(fi.email).rfind("mailto:", 0), 0u) << fi.email;
    EXPECT_NE(std::string(fi.url), "");

    ASSERT_EQ(f->countClasses(), 1);
    PClassInfo c1{};
    ASSERT_EQ(f->getClassInfo(0, &c1), kResultOk);
    EXPECT_EQ(Hex(c1.cid), b.id);
    EXPECT_EQ(std::string(c1.cid, 8), "Quillsto");
    EXPECT_EQ(std::string(c1.cid + 8, 4), std::string(c1.cid + 12, 4));
    EXPECT_EQ(c1.cardinality, kManyInstances);
    EXPECT_STREQ(c1.category, "Audio Module Class");
    EXPECT_STREQ(c1.name, b.name.c_str());

    void* obj = nullptr;
    ASSERT_EQ(f->queryInterface(IPluginFactory3::iid.bytes, &obj), kResultOk);
    auto* f3 = static_cast<IPluginFactory3*>(obj);
    PClassInfo2 c2{};
    PClassInfoW cw{};
    ASSERT_EQ(f3->getClassInfo2(0, &c2), kResultOk);
    ASSERT_EQ(f3->getClassInfoUnicode(0, &cw), kResultOk);
    EXPECT_EQ(memcmp(c2.cid, c1.cid, 16), 0);
    EXPECT_STREQ(c2.subCategories, "Fx|Dynamics");
    EXPECT_STREQ(c2.vendor, "");
    EXPECT_STREQ(c2.version, "7.03c");
    EXPECT_STREQ(c2.sdkVersion, "VST 3.5.1");
    EXPECT_EQ(c2.classFlags, 0u);
    // The 16-bit record says what the 8-bit one says.
    EXPECT_EQ(memcmp(cw.cid, c2.cid, 16), 0);
    EXPECT_EQ(cw.cardinality, c2.cardinality);
    EXPECT_STREQ(cw.category, c2.category);
    EXPECT_EQ(Utf8(cw.name), c2.name);
    EXPECT_EQ(cw.classFlags, c2.classFlags);
    EXPECT_STREQ(cw.subCategories, c2.subCategories);
    EXPECT_EQ(Utf8(cw.vendor), c2.vendor);
    EXPECT_EQ(Utf8(cw.version), c2.version);
    EXPECT_EQ(Utf8(cw.sdkVersion), c2.sdkVersion);
    f3->release();

    // An instance for each interface a host asks for first; nothing for another class.
    for (const Uid* iid : {&IComponent::iid, &IAudioProcessor::iid, &IEditController::iid}) {
        obj = nullptr;
        ASSERT_EQ(f->createInstance(c1.cid, iid->bytes, &obj), kResultOk);
        auto* unknown = static_cast<FUnknown*>(obj);
        EXPECT_EQ(unknown->release(), 0u);
    }
    char other[16];
    memcpy(other, c1.cid, 16);
    other[15] ^= 1;
    obj = reinterpret_cast<void*>(1);
    EXPECT_NE(f->createInstance(other, IComponent::iid.bytes, &obj), kResultOk);
    EXPECT_EQ(obj, nullptr);

    EXPECT_EQ(f->release(), 0u);
    IPluginFactory* fresh = getFactory_();
    ASSERT_NE(fresh, nullptr);
    EXPECT_EQ(fresh->addRef(), 2u);  // a new factory: only the caller's reference before this one
    fresh->release();
    ASSERT_EQ(fresh->countClasses(), 1);
    PClassInfo c3{};
    ASSERT_EQ(fresh->getClassInfo(0, &c3), kResultOk);
    EXPECT_EQ(memcmp(c3.cid, c1.cid, 16), 0);
    EXPECT_EQ(fresh->release(), 0u);
    EXPECT_TRUE(Symbol<ModuleExitProc>(module_, "ModuleExit")());
}

// The VST 2 host side of the one-process case.
Vst2::VstIntPtr Vst2Host(Vst2::AEffect*, Vst2::VstInt32 opcode, Vst2::VstInt32, Vst2::VstIntPtr, void*, float) {
    return opcode == Vst2::audioMasterVersion ? 2400 : 0;
}

TEST_P(Vst3Bundle, BothFormatsOfOneFileLiveSideBySide) {
    auto vst2Main = Symbol<Vst2::VstPluginMainProc>(module_, "VSTPluginMain");
    if (!vst2Main) GTEST_SKIP() << "this file has no VST 2 entry";
    for (bool vst2First : {true, false}) {
        SCOPED_TRACE(vst2First);
        Vst2::AEffect* e = vst2Main(&Vst2Host);
        ASSERT_NE(e, nullptr);
        e->dispatcher(e, Vst2::effOpen, 0, 0, nullptr, 0.0f);
        IPluginFactory* f = getFactory_();
        PClassInfo c{};
        f->getClassInfo(0, &c);
        void* obj = nullptr;
        ASSERT_EQ(f->createInstance(c.cid, IComponent::iid.bytes, &obj), kResultOk);
        auto* component = static_cast<IComponent*>(obj);
        ASSERT_EQ(component->initialize(nullptr), kResultOk);
        obj = nullptr;
        component->queryInterface(IAudioProcessor::iid.bytes, &obj);
        auto* processor = static_cast<IAudioProcessor*>(obj);
        component->setActive(true);

        std::vector<float> in(256, 0.25f), out(256, 0.0f);
        float* ins[2] = {in.data(), in.data()};
        float* outs[2] = {out.data(), out.data()};
        auto run3 = [&] {
            AudioBusBuffers inBus{2, 0, {ins}}, outBus{2, 0, {outs}};
            ProcessData d{};
            d.numSamples = 256;
            d.numInputs = 1;
            d.numOutputs = 1;
            d.inputs = &inBus;
            d.outputs = &outBus;
            std::fill(out.begin(), out.end(), 0.0f);
            EXPECT_EQ(processor->process(d), kResultOk);
            EXPECT_NE(out[200], 0.0f);
        };
        // A VST 2 host hands over as many pointers as the record has pins.
        std::vector<float> spare(256);
        std::vector<float*> ins2(static_cast<size_t>(std::max(e->numInputs, 1)), in.data());
        std::vector<float*> outs2(static_cast<size_t>(std::max(e->numOutputs, 1)), spare.data());
        outs2[0] = out.data();
        auto run2 = [&] {
            std::fill(out.begin(), out.end(), 0.0f);
            e->processReplacing(e, ins2.data(), outs2.data(), 256);
            EXPECT_NE(out[200], 0.0f);
        };
        e->dispatcher(e, Vst2::effMainsChanged, 0, 1, nullptr, 0.0f);
        run2();
        run3();
        if (vst2First) {
            e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0.0f);
            run3();
            processor->release();
            component->terminate();
            component->release();
        } else {
            processor->release();
            component->terminate();
            component->release();
            run2();
            e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0.0f);
        }
        f->release();
    }
}

// What a host offers as "reset to default" and shows in its lists: every default is the value
// a fresh VST 2 instance of the same file reports, and setting it gives it back; every title of
// the plug-in's own parameters is non-empty and unique, ids and order as before.
TEST_P(Vst3Bundle, DefaultsAreTheVst2DefaultsAndTitlesAreUnique) {
    const Bundle& b = GetParam();
    auto vst2Main = Symbol<Vst2::VstPluginMainProc>(module_, "VSTPluginMain");
    if (!vst2Main) GTEST_SKIP() << "this file has no VST 2 entry";
    Vst2::AEffect* e = vst2Main(&Vst2Host);
    ASSERT_NE(e, nullptr);
    e->dispatcher(e, Vst2::effOpen, 0, 0, nullptr, 0.0f);
    IPluginFactory* f = getFactory_();
    PClassInfo c{};
    f->getClassInfo(0, &c);
    void* obj = nullptr;
    ASSERT_EQ(f->createInstance(c.cid, IComponent::iid.bytes, &obj), kResultOk);
    auto* component = static_cast<IComponent*>(obj);
    ASSERT_EQ(component->initialize(nullptr), kResultOk);
    obj = nullptr;
    ASSERT_EQ(component->queryInterface(IEditController::iid.bytes, &obj), kResultOk);
    auto* controller = static_cast<IEditController*>(obj);

    const int n = e->numParams;
    ASSERT_EQ(controller->getParameterCount(), n + 131);
    std::vector<std::string> titles;
    std::vector<std::string> shortTitles;
    std::string wrong;
    for (int i = 0; i < n; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        ASSERT_EQ(info.id, static_cast<ParamID>(i));  // ids and order unchanged
        const float reset = e->getParameter(e, i);
        if (static_cast<float>(info.defaultNormalizedValue) != reset)
            wrong += "\n  " + std::to_string(i) + " " + Utf8(info.title) + ": default " +
                     std::to_string(info.defaultNormalizedValue) + ", VST 2 " + std::to_string(reset);
        titles.push_back(Utf8(info.title));
        shortTitles.push_back(Utf8(info.shortTitle));
    }
    EXPECT_EQ(wrong, "") << "defaults that differ from a fresh VST 2 instance:";

    // Set to its default, every parameter reads its default back.
    wrong.clear();
    for (int i = 0; i < n; ++i) {
        ParameterInfo info{};
        controller->getParameterInfo(i, info);
        controller->setParamNormalized(info.id, info.defaultNormalizedValue);
        const double back = controller->getParamNormalized(info.id);
        if (std::fabs(back - info.defaultNormalizedValue) > 1e-6)
            wrong += "\n  " + titles[static_cast<size_t>(i)] + ": " + std::to_string(back) + " for " +
                     std::to_string(info.defaultNormalizedValue);
    }
    EXPECT_EQ(wrong, "") << "parameters that do not keep their default:";

    std::vector<std::string> sorted = titles;
    std::sort(sorted.begin(), sorted.end());
    for (size_t i = 0; i < sorted.size(); ++i) {
        EXPECT_NE(sorted[i].find_first_not_of(' '), std::string::npos) << "an empty title";
        if (i > 0) {
            EXPECT_NE(sorted[i], sorted[i - 1]) << "a title used twice";
        }
    }
    for (const std::string& t : b.grouped) {
        auto at = std::find(titles.begin(), titles.end(), t);
        ASSERT_NE(at, titles.end()) << t;
        EXPECT_EQ(shortTitles[static_cast<size_t>(at - titles.begin())], t.substr(0, t.find(" (")));
    }
    controller->release();
    component->terminate();
    component->release();
    f->release();
    e->dispatcher(e, Vst2::effClose, 0, 0, nullptr, 0.0f);
}

TEST_P(Vst3Bundle, ArdoursScannerIndexesTheClass) {
    const Bundle& b = GetParam();
    const std::string lib = "/usr/lib/ardour7";
    ASSERT_FALSE(ZuTest::ReadFile(lib + "/ardour-vst3-scanner").empty()) << "scripts/deps installs ardour";
    const std::string scan = "HOME=" + Quote(dir_.Path("")) + " XDG_CONFIG_HOME=" + Quote(dir_.Path(".config")) +
                             " XDG_CACHE_HOME=" + Quote(dir_.Path(".cache")) + " LD_LIBRARY_PATH=" + Quote(lib) + " timeout 60 " +
                             Quote(lib + "/ardour-vst3-scanner") + " -f -v " + Quote(b.bundle);
#ifdef ZU_SANITIZER_BUILD
    // A module of this build runs in the host with the sanitizer runtimes preloaded. That
    // runtime keeps the scanner from exiting whatever it scanned (a foreign plug-in too), so
    // the scanner is stopped once it has written its cache.
#ifdef ZU_THREAD_SANITIZER_BUILD
    const std::string runtimes = ZuTest::RunCommand("echo $(gcc -print-file-name=libtsan.so)");
#else
    const std::string runtimes = ZuTest::RunCommand("echo $(gcc -print-file-name=libasan.so) "
                                                    "$(gcc -print-file-name=libubsan.so)");
#endif
    const std::string log = Quote(dir_.Path("scan.log"));
    Result r = ZuTest::RunShell("{ LD_PRELOAD='" + runtimes.substr(0, runtimes.size() - 1) +
                                    "' ASAN_OPTIONS=detect_leaks=0 " + scan + " > " + log + " 2>&1 & p=$!; "
                                    "for i in $(seq 600); do grep -q 'Saved VST3 plugin cache' " + log +
                                    " && break; sleep 0.1; done; kill $p; wait $p; cat " + log +
                                    "; grep -q 'Saved VST3 plugin cache' " + log + "; }",
                                dir_);
    EXPECT_EQ(r.out.find("runtime error"), std::string::npos) << r.out;
#else
    Result r = Shell(scan, dir_);
#endif
    EXPECT_EQ(r.code, 0) << r.err;
    EXPECT_NE((r.out + r.err).find("[Info]: Found Plugin: " + b.name), std::string::npos) << r.out << r.err;
    const std::string cache = ZuTest::RunCommand("cat " + Quote(dir_.Path(".cache/ardour7/vst")) + "/*.v3i");
    const std::string want = "<VST3Info uid=\"" + b.id + "\" name=\"" + b.name + "\" vendor=\"" + b.vendor +
                             "\" category=\"Fx|Dynamics\" version=\"7.03c\" sdk-version=\"VST 3.5.1\"";
    EXPECT_NE(cache.find(want), std::string::npos) << cache;
    const std::string counts = "n_inputs=\"" + std::to_string(b.inputs) + "\" n_outputs=\"2\" n_aux_inputs=\"" +
                               std::to_string(b.auxInputs) + "\" n_aux_outputs=\"0\" n_midi_inputs=\"" +
                               std::to_string(b.midiInputs) + "\" n_midi_outputs=\"" + std::to_string(b.midiOutputs) +
                               "\"";
    EXPECT_NE(cache.find(counts), std::string::npos) << cache;
}

TEST_P(Vst3Bundle, ZuhostListsIdsFlagsAndSteps) {
    const Bundle& b = GetParam();
    Result r = Zuhost(b, "--list", dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\tBypass\t0\tOff\t\tid=32767\tflags=0x10001\tsteps=1\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\tController 1\t0\t0\t\tid=10000\tflags=0x0\tsteps=0\n"), std::string::npos);
    EXPECT_NE(r.out.find("\tController 130\t0\t-1.00\t\tid=10129\tflags=0x0\tsteps=0\n"), std::string::npos);
    EXPECT_NE(r.out.find("0\t"), std::string::npos);
    EXPECT_NE(r.out.find("\tid=0\tflags=0x1\t"), std::string::npos);
    // Bypass set by name reaches the plug-in.
    r = Zuhost(b, "--set Bypass=1 --list", dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.out.find("\tBypass\t1\tOn\t"), std::string::npos);
}

TEST_P(Vst3Bundle, ZuhostRendersAnAbsentSideChainAsSilence) {
    const Bundle& b = GetParam();
    const std::string silent = dir_.Path("silent.wav"), noise = dir_.Path("noise.wav");
    WriteNoiseWav(silent, 0.0);
    WriteNoiseWav(noise, 0.5);
    std::vector<std::string> outputs;
    for (const std::string& side : {std::string(), silent, noise}) {
        const std::string out = dir_.Path("out" + std::to_string(outputs.size()) + ".wav");
        Result r = Zuhost(b, b.sideOn + " --signal sine --length 0.5 --block 100 --quiet --output " + Quote(out) +
                                 (side.empty() ? "" : " --sidechain " + Quote(side)),
                          dir_);
        ASSERT_EQ(r.code, 0) << r.err;
        outputs.push_back(ZuTest::ReadFile(out));
    }
    EXPECT_GT(outputs[0].size(), 1000u);
    EXPECT_EQ(outputs[0], outputs[1]);
    EXPECT_NE(outputs[0], outputs[2]);
}

// The same file through zuhost's VST 2 road: the same buffers give the same bits, and the
// state of either format restores in the other.
TEST_P(Vst3Bundle, BothFormatsRenderAndStoreAlike) {
    const Bundle& b = GetParam();
    const std::string file = Library(b);
    if (!Symbol<Vst2::VstPluginMainProc>(module_, "VSTPluginMain")) GTEST_SKIP() << "this file has no VST 2 entry";
    auto run = [&](const std::string& plugin, const std::string& args) {
        return Shell(Quote(ZU_ZUHOST) + " " + Quote(plugin) + " " + args, dir_);
    };
    const std::string side = dir_.Path("side.wav");
    WriteNoiseWav(side, 0.5);
    std::vector<std::string> settings = b.settings;
    settings.push_back(b.sideOn + " --sidechain " + Quote(side));  // inputs 3-4 in VST 2, the aux bus in VST 3
    for (const std::string& setting : settings)
        for (const char* signal : {"drums", "bursts"})
            for (int block : {1, 7, 64, 512, 4096}) {
                SCOPED_TRACE(setting + " " + signal + " block " + std::to_string(block));
                const std::string w2 = dir_.Path("two.wav"), w3 = dir_.Path("three.wav");
                const std::string args = setting + " --signal " + signal + " --length 0.3 --quiet --block " +
                                         std::to_string(block);
                ASSERT_EQ(run(file, args + " --output " + Quote(w2)).code, 0);
                ASSERT_EQ(run(b.bundle, args + " --output " + Quote(w3)).code, 0);
                EXPECT_EQ(ZuTest::ReadFile(w2), ZuTest::ReadFile(w3));
            }
    const std::string s3 = dir_.Path("a.state"), s2 = dir_.Path("b.state"), back = dir_.Path("c.state");
    ASSERT_EQ(run(b.bundle, "--set 0=0.25 --save-state " + Quote(s3)).code, 0);
    ASSERT_EQ(run(file, "--load-state " + Quote(s3) + " --save-state " + Quote(s2)).code, 0);
    ASSERT_EQ(run(b.bundle, "--load-state " + Quote(s2) + " --save-state " + Quote(back)).code, 0);
    EXPECT_EQ(ZuTest::ReadFile(s2), ZuTest::ReadFile(s3));
    EXPECT_EQ(ZuTest::ReadFile(back), ZuTest::ReadFile(s3));
}

int BlockSizeUlps(const Bundle& b, const std::string& setting);

TEST_P(Vst3Bundle, BlockSizesAgree) {
    const Bundle& b = GetParam();
    int worst = 0;
    for (const std::string& setting : b.settings) {
        SCOPED_TRACE(setting);
        const int ulps = BlockSizeUlps(b, setting);
        worst = std::max(worst, ulps);
        EXPECT_LE(ulps, b.maxUlps);
    }
    std::cout << b.name << ": largest difference between block sizes " << worst << " ulps\n";
}

// Renders the drum loop at host blocks of 1, 7, 64, 512 and 4096 samples and answers the
// largest difference to the 512-sample render from the row's settle frame on, in units of the
// last place, over the samples at -140 dB or above (below that the 1e-15 the follower gets once
// per block is no longer small beside the signal).
int BlockSizeUlps(const Bundle& b, const std::string& setting) {
    ZuTest::TempDir dir;
    std::vector<std::string> files;
    for (int block : {1, 7, 64, 512, 4096}) {
        const std::string out = dir.Path("block" + std::to_string(block) + ".wav");
        Result r = Zuhost(b, setting + " --signal drums --length 1.2 --quiet --block " + std::to_string(block) +
                                 " --output " + Quote(out),
                          dir);
        EXPECT_EQ(r.code, 0) << r.err;
        files.push_back(out);
    }
    // The largest difference to the 512-sample render, in units of the last place.
    std::string args = " " + std::to_string(b.settle);
    for (const std::string& f : files) args += " " + Quote(f);
    const std::string ulps = ZuTest::RunCommand(
        "/usr/bin/python3 -" + args,
        "import sys, numpy as np\n"
        "def read(p):\n"
        "    d = open(p, 'rb').read()\n"
        "    return np.frombuffer(d[d.index(b'data') + 8:], dtype='<f4')\n"
        "settle = 2 * int(sys.argv[1])\n"
        "ref = read(sys.argv[5]).astype(np.float64)[settle:]\n"
        "worst = 0\n"
        "for p in sys.argv[2:]:\n"
        "    x = read(p).astype(np.float64)[settle:]\n"
        "    assert len(x) == len(ref) and len(x) > 1000\n"
        "    level = np.maximum(np.abs(x), np.abs(ref))\n"
        "    keep = level >= 1e-7\n"
        "    step = np.spacing(level.astype(np.float32)).astype(np.float64)\n"
        "    worst = max(worst, int(np.max((np.abs(x - ref) / step)[keep], initial=0)))\n"
        "print(worst)\n");
    return std::stoi(ulps);
}

TEST_P(Vst3Bundle, ZuhostRefusesAnAmbiguousTitleWithTheIndices) {
    const Bundle& b = GetParam();
    Result r = Zuhost(b, "--set " + Quote(b.shared + "=0.5"), dir_);
    EXPECT_EQ(r.code, 5) << r.err;
    EXPECT_NE(r.err.find("ambiguous parameter: \"" + b.shared + "\" matches "), std::string::npos) << r.err;
    // Each match is named with its index.
    Result list = Zuhost(b, "--list", dir_);
    int matches = 0;
    for (size_t at = 0; (at = list.out.find('\n', at)) != std::string::npos; ++at) {
        const size_t start = list.out.rfind('\n', at - 1) == std::string::npos ? 0 : list.out.rfind('\n', at - 1) + 1;
        const std::string line = list.out.substr(start, at - start);
        const std::string index = line.substr(0, line.find('\t'));
        const std::string title = line.substr(line.find('\t') + 1, line.find('\t', line.find('\t') + 1) - line.find('\t') - 1);
        if (title.rfind(b.shared, 0) != 0) continue;
        ++matches;
        EXPECT_NE(r.err.find(index + " \"" + title + "\""), std::string::npos) << title << "\n" << r.err;
    }
    EXPECT_GE(matches, 2);
}

INSTANTIATE_TEST_SUITE_P(Family, Vst3Bundle, testing::ValuesIn(Bundles()), [](const auto& info) {
    std::string n = info.param.name;
    for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
    return n;
});

// A change of latency made through the controller reaches zuhost as the announcement, then
// the new latency (after a block, for a plug-in that takes it up while processing).
TEST_P(Vst3Bundle, ZuhostHearsOfANewLatency) {
    const Bundle& b = GetParam();
    const std::string out = dir_.Path("out.wav");
    Result r = Zuhost(b, b.newLatency + " --signal sine --length 0.1 --quiet --output " + Quote(out), dir_);
    ASSERT_EQ(r.code, 0) << r.err;
    EXPECT_NE(r.err.find("zuhost: the plug-in announced a new latency\nzuhost: latency " + std::to_string(b.latency) +
                         "\n"),
              std::string::npos)
        << r.err;
    r = Zuhost(b, "--signal sine --length 0.1 --quiet --output " + Quote(out), dir_);  // nothing changed
    EXPECT_EQ(r.err.find("announced"), std::string::npos) << r.err;
}

} // namespace
