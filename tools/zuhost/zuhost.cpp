// zuhost: loads a VST 2.4 plug-in module or a VST 3 bundle, lists and sets its parameters,
// renders a WAV file or a built-in signal through it and saves or restores its state.

#include <dlfcn.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "formats/vst2/ZuVst2ABI.h"
#include "tools/zuhost/ZuHostArming.h"
#include "tools/zuhost/ZuHostLoader.h"
#include "tools/zuhost/ZuHostPlugin.h"
#include "tools/zuhost/ZuHostSignals.h"
#include "tools/zuhost/ZuHostVst3.h"
#include "tools/zuhost/ZuHostWav.h"

using namespace Vst2;

namespace {

using namespace ZuHost;

// The defaults quoted here repeat those in Options and the 48000 fallback in Run, so a change
// there has to be made here as well.
const char kUsage[] =
    "Usage: zuhost PLUGIN.so [options]\n"
    "       zuhost BUNDLE.vst3 [options]\n"
    "Loads a VST 2.4 plug-in or a VST 3 bundle and drives it as a host would.\n"
    "\n"
    "  --info                 print name, vendor, product, id, pins, parameter count, flags\n"
    "  --list                 print the parameters (after any --set and --load-state):\n"
    "                         index TAB name TAB value TAB display TAB label, and for\n"
    "                         VST 3 also TAB id=ID TAB flags=0xFLAGS TAB steps=N\n"
    "  --set NAME=VALUE       set a parameter by name (exact, else case-blind, else a unique\n"
    "                         prefix) or by index (digits); VALUE is normalised 0..1.\n"
    "                         May be repeated; applied in order\n"
    "  --input FILE.wav       render this file (PCM 8/16/24/32 bits or float)\n"
    "  --signal KIND          render a built-in signal: sine, steps, bursts, drums\n"
    "  --length SECONDS       length of the built-in signal (default 4)\n"
    "  --channels N           channels of the built-in signal (default: the plug-in's inputs, at most 2)\n"
    "  --sidechain FILE.wav   feed this file to the inputs after the main signal's channels\n"
    "  --output FILE.wav      write the plug-in's outputs as 32-bit float WAV\n"
    "  --rate HZ              sample rate (default: the input file's, else 48000)\n"
    "  --block FRAMES         block size (default 512)\n"
    "  --save-state FILE      write the plug-in's state chunk after the settings are applied\n"
    "  --load-state FILE      give the plug-in this state chunk before the settings\n"
    "  --host-version N       the VST 2 version the host reports (default 2400)\n"
    "  --editor MS            open the editor in an X window on $DISPLAY and idle it MS ms;\n"
    "                         after the unload, print the \"zu\" threads left and linger\n"
    "  --editor-cycles N      close and reopen the editor N times (default 0)\n"
    "  --editor-shot FILE     grab the editor's window into FILE (ImageMagick import)\n"
    "  --editor-linger MS     stay this long after the unload (default 0)\n"
    "  --editor-rounds N      load, open the editor, close and unload N times (default 1)\n"
    "  --verbose              log automation, MIDI and every host call\n"
    "  --quiet                no progress line\n"
    "  --help                 this text\n"
    "\n"
    "Exit codes: 0 done, 1 bad command line, 2 missing file, 3 not a plug-in,\n"
    "4 unknown parameter, 5 ambiguous parameter, 6 bad value, 7 unreadable WAV,\n"
    "8 output not written, 9 plug-in gave no state, 10 VST 3 bundle without a\n"
    "Linux library, 11 VST 3 module without an audio class.\n";

// What the callback answers from; one plug-in per process.
struct HostState {
    VstIntPtr version = kVstVersion;
    // Kept here and not on the stack because audioMasterGetTime hands the plug-in a pointer to it,
    // which must outlive the callback. Each such call overwrites it.
    VstTimeInfo time{};
    // Opcodes already reported as unanswered; without --verbose each one is printed only the first
    // time.
    std::set<VstInt32> logged;
} vst2;
// Shared with the rest of the host: Run sets rate and block, Render moves the position, and the
// callback reads them.
Transport& g = transport();

// The one entry through which a VST 2 plug-in calls the host. It may run while the plug-in's entry
// function is still building the effect, so it works only from its arguments, g and vst2, and
// checks effect before using it.
VstIntPtr HostCallback(AEffect* effect, VstInt32 opcode, VstInt32 index, VstIntPtr value, void* ptr, float opt) {
    switch (opcode) {
    case audioMasterSizeWindow:
        if (g.verbose) fprintf(stderr, "zuhost: the editor asks for %d x %d\n", index, static_cast<int>(value));
        return 1;
    case audioMasterVersion: return vst2.version;
    case audioMasterAutomate:
        ++g.automations;
        if (g.verbose) fprintf(stderr, "zuhost: automate %d = %.9g\n", index, static_cast<double>(opt));
        return 0;
    case audioMasterIdle: return 0;
    case audioMasterWantMidi: return 1;
    case audioMasterGetTime: {
        VstTimeInfo& t = vst2.time;
        t = VstTimeInfo{};
        // Seconds times beats per second: sample 120000 at 48000 Hz and tempo 120 is 2.5 s, or
        // beat 5. The bar start below then is floor(5 / 4) * 4 = 4, since the time signature is
        // fixed at 4/4.
        double beats = g.samplePos / g.rate * g.tempo / 60.0;
        t.samplePos = g.samplePos;
        t.sampleRate = g.rate;
        t.ppqPos = beats;
        t.tempo = g.tempo;
        t.barStartPos = std::floor(beats / 4.0) * 4.0;
        t.cycleStartPos = 0.0;
        t.cycleEndPos = 0.0;
        t.timeSigNumerator = 4;
        t.timeSigDenominator = 4;
        // The playing flag is set only while Render runs; outside it the plug-in sees a stopped
        // transport with a valid position.
        t.flags = kVstPpqPosValid | kVstTempoValid | kVstBarsValid | kVstTimeSigValid | kVstCyclePosValid |
                  (g.playing ? kVstTransportPlaying : 0);
        (void)value;
        return reinterpret_cast<VstIntPtr>(&t);
    }
    case audioMasterProcessEvents: {
        auto* events = static_cast<VstEvents*>(ptr);
        if (!events) return 0;
        for (VstInt32 i = 0; i < events->numEvents; ++i) {
            const VstEvent* e = events->events[i];
            if (!e) continue;
            // Events of each type are counted, but only MIDI ones are printed, since the cast
            // below fits no other layout.
            ++g.midiEvents;
            if (g.verbose && e->type == kVstMidiType) {
                const auto* m = reinterpret_cast<const VstMidiEvent*>(e);
                fprintf(stderr, "zuhost: MIDI out at %d: %02X %02X %02X\n", m->deltaFrames,
                        static_cast<unsigned char>(m->midiData[0]), static_cast<unsigned char>(m->midiData[1]),
                        static_cast<unsigned char>(m->midiData[2]));
            }
        }
        return 1;
    }
    case audioMasterIOChanged:
        // New pins or a new latency: the record holds them now.
        g.ioChanged = true;
        if (effect) {
            fprintf(stderr, "zuhost: IO changed: inputs %d, outputs %d, latency %d\n", effect->numInputs,
                    effect->numOutputs, effect->initialDelay);
            // Passes the new latency on to whoever installed a hook; none need be set.
            if (g.onLatency) g.onLatency(effect->initialDelay);
        }
        return 1;
    case audioMasterGetSampleRate: return static_cast<VstIntPtr>(g.rate);
    case audioMasterGetBlockSize: return g.block;
    default:
        // Everything else is answered 0; say so once per opcode.
        if (g.verbose || vst2.logged.insert(opcode).second)
            fprintf(stderr, "zuhost: host call %d not answered (index %d, value %lld)\n", opcode, index,
                    static_cast<long long>(value));
        return 0;
    }
}

// The command line after parsing. A 0 in channels or rate means not given, so Run picks a value; a
// negative editor means no editor, while 0 still opens one.
struct Options {
    std::string plugin;
    bool info = false, list = false, quiet = false;
    std::vector<std::string> sets;
    std::string input, signal, sidechain, output, saveState, loadState;
    double length = 4.0;
    int channels = 0;
    int rate = 0;
    int block = 512;
    int editor = -1, editorCycles = 0, editorLinger = 0, editorRounds = 1;
    std::string editorShot;
};

// Accepts a whole decimal number within lo..hi. end == s catches text without digits, *end catches
// trailing characters such as "12x", and errno catches overflow, where strtol returns a clamped
// value. out is left alone on failure.
bool ParseInt(const char* s, long lo, long hi, long& out) {
    errno = 0;
    char* end = nullptr;
    long v = strtol(s, &end, 10);
    if (errno || end == s || *end || v < lo || v > hi) return false;
    out = v;
    return true;
}

// Numbers are read in the C locale whatever the environment says.
bool ParseDouble(const std::string& s, double& out) {
    if (s.empty()) return false;
    locale_t c = newlocale(LC_NUMERIC_MASK, "C", static_cast<locale_t>(0));
    // uselocale switches this thread only. Under a locale with a decimal comma, strtod would stop
    // at the point in "0.5" and the value would be refused.
    locale_t old = uselocale(c);
    char* end = nullptr;
    errno = 0;
    double v = strtod(s.c_str(), &end);
    bool ok = errno == 0 && end && *end == 0;
    // The old locale goes back first, because a locale still in use must not be freed.
    uselocale(old);
    freelocale(c);
    // strtod also reads "inf" and "nan" without an error; isfinite turns them away, so callers can
    // rely on plain range checks.
    if (!ok || !std::isfinite(v)) return false;
    out = v;
    return true;
}

// stat follows links, so a link to a bundle folder counts as one. A path that does not exist gives
// false and so ends up with Vst2Plugin, whose Load reports it missing.
bool IsDirectory(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// A VST 2.4 module behind the Plugin interface. Load has to succeed before anything but Close is
// called, because the other methods use effect_ without a check. Start follows Load, and Close
// undoes whatever of the two was done.
class Vst2Plugin final : public Plugin {
public:
    ~Vst2Plugin() override { Close(); }

    int Load(const std::string& path) override {
        if (!FileExists(path)) return Fail(kExitMissingFile, "missing file: " + path);
        // dlopen searches the library path for a name without a slash, so "gain.so" becomes
        // "./gain.so" to mean the file that was just checked.
        std::string full = path.find('/') == std::string::npos ? "./" + path : path;
        // RTLD_NOW makes an unresolved symbol fail here instead of in the middle of a render;
        // RTLD_LOCAL keeps the plug-in's symbols out of later lookups by other modules.
        module_ = dlopen(full.c_str(), RTLD_NOW | RTLD_LOCAL);
        if (!module_) return Fail(kExitNotPlugin, "not a VST 2 plug-in: " + path + " (" + dlerror() + ")");
        void* entry = dlsym(module_, "VSTPluginMain");
        // Older modules export their entry under the plain name "main".
        if (!entry) entry = dlsym(module_, "main");
        if (!entry) return Fail(kExitNotPlugin, "not a VST 2 plug-in: " + path + " (no VSTPluginMain or main)");
        VstPluginMainProc main = nullptr;
        static_assert(sizeof main == sizeof entry);
        // dlsym gives an object pointer; copying the bytes avoids a direct cast to a function
        // pointer, and the assertion above keeps the sizes equal.
        memcpy(&main, &entry, sizeof main);
        effect_ = main(&HostCallback);
        if (!effect_) return Fail(kExitNotPlugin, "not a VST 2 plug-in: " + path + " (its entry gave no effect)");
        if (effect_->magic != kEffectMagic || !effect_->dispatcher) {
            // Without the magic the record cannot be taken for an effect. Clearing the pointer
            // keeps Close from dispatching into it; the module is still unloaded there.
            effect_ = nullptr;
            return Fail(kExitNotPlugin, "not a VST 2 plug-in: " + path + " (no effect magic)");
        }
        Dispatch(effOpen);
        return kExitOk;
    }

    // The order matters: processing stops, the effect is closed, and only then is the module
    // unloaded, since the dispatcher's code lives in it. Each pointer is cleared, so the
    // destructor may call this again after an explicit Close.
    void Close() override {
        if (effect_) {
            if (running_) Stop();
            Dispatch(effClose);
            effect_ = nullptr;
        }
        if (module_) {
            dlclose(module_);
            module_ = nullptr;
        }
    }

    VstIntPtr Dispatch(VstInt32 opcode, VstInt32 index = 0, VstIntPtr value = 0, void* ptr = nullptr, float opt = 0.0f) {
        return effect_->dispatcher(effect_, opcode, index, value, ptr, opt);
    }

    std::string Text(VstInt32 opcode, VstInt32 index = 0) {
        // Generous buffer: plug-ins are known to write past the documented sizes.
        char buffer[512] = {};
        Dispatch(opcode, index, 0, buffer);
        // Ends the string even if the plug-in filled the buffer without a terminator.
        buffer[sizeof buffer - 1] = 0;
        return buffer;
    }

    // Rate and block size are given while the plug-in is still switched off, then it is switched
    // on and told to process. running_ records that, so Close knows it has to call Stop first.
    void Start(double rate, int block) override {
        Dispatch(effSetSampleRate, 0, 0, nullptr, static_cast<float>(rate));
        Dispatch(effSetBlockSize, 0, block);
        Dispatch(effMainsChanged, 0, 1);
        Dispatch(effStartProcess);
        running_ = true;
    }

    // The mirror image of Start: processing ends before the plug-in is switched off.
    void Stop() {
        Dispatch(effStopProcess);
        Dispatch(effMainsChanged, 0, 0);
        running_ = false;
    }

    // Read from the record at each call, so a plug-in that changes its pins is seen by the next
    // block in Render. Negative counts become 0 to keep buffer sizes valid.
    int Inputs() override { return std::max(0, effect_->numInputs); }
    int Outputs() override { return std::max(0, effect_->numOutputs); }
    void Process(float** inputs, float** outputs, int frames) override {
        // Lives until the method returns, so it spans whichever processing call is made below.
        AudioCallScope scope;
        // The replacing call is used only when the plug-in has both the pointer and the flag. The
        // older process adds to what is in the outputs, so it needs them zeroed beforehand, as
        // Render does. With neither call, the outputs stay as they were.
        if (effect_->processReplacing && (effect_->flags & effFlagsCanReplacing))
            effect_->processReplacing(effect_, inputs, outputs, frames);
        else if (effect_->process)
            effect_->process(effect_, inputs, outputs, frames);
    }

    int ParamCount() override { return effect_->numParams; }
    std::string ParamName(int index) override { return Text(effGetParamName, index); }
    double ParamValue(int index) override { return effect_->getParameter(effect_, index); }
    std::string ParamDisplay(int index) override { return Text(effGetParamDisplay, index); }
    std::string ParamLabel(int index) override { return Text(effGetParamLabel, index); }
    void SetParam(int index, float value) override { effect_->setParameter(effect_, index, value); }
    int Latency() override { return effect_->initialDelay; }

    int GetState(std::string& data) override {
        if (!(effect_->flags & effFlagsProgramChunks)) return Fail(kExitNoState, "the plug-in keeps no state chunk");
        void* chunk = nullptr;
        // The plug-in answers with a pointer to its own memory and the size as the result. The
        // bytes are copied into data at once, as that memory is not ours to keep. Index 0 asks for
        // the whole bank, and SetState uses the same index.
        VstIntPtr size = Dispatch(effGetChunk, 0, 0, &chunk);
        if (size <= 0 || !chunk) return Fail(kExitNoState, "the plug-in gave no state");
        data.assign(static_cast<const char*>(chunk), static_cast<size_t>(size));
        return kExitOk;
    }
    void SetState(const std::string& data) override {
        std::string copy = data;  // the plug-in may keep or change what it is handed
        // A refusal is only printed; the run goes on and the exit code does not change.
        if (Dispatch(effSetChunk, 0, static_cast<VstIntPtr>(copy.size()), copy.data()) == 0)
            fprintf(stderr, "zuhost: the plug-in refused the state\n");
    }

    void PrintInfo() override;

    bool EditorSize(int& width, int& height) override {
        if (!(effect_->flags & effFlagsHasEditor)) return false;
        // The plug-in points rect at its own record, so there is nothing to free here.
        ERect* rect = nullptr;
        if (!Dispatch(effEditGetRect, 0, 0, &rect) || !rect) return false;
        width = rect->right - rect->left;
        height = rect->bottom - rect->top;
        return true;
    }
    bool OpenEditor(unsigned long window) override {
        // The X window id itself travels in the pointer argument; it is not the address of one.
        return Dispatch(effEditOpen, 0, 0, reinterpret_cast<void*>(static_cast<uintptr_t>(window))) != 0;
    }
    void CloseEditor() override { Dispatch(effEditClose); }
    void IdleEditor() override { Dispatch(effEditIdle); }

private:
    void* module_ = nullptr;
    // Owned by the plug-in, which frees it on effClose; valid only while module_ is loaded.
    AEffect* effect_ = nullptr;
    bool running_ = false;
};

std::string FourChars(VstInt32 id) {
    std::string s;
    for (int shift = 24; shift >= 0; shift -= 8) {
        char c = static_cast<char>((static_cast<uint32_t>(id) >> shift) & 0xFF);
        s += (c >= 32 && c < 127) ? c : '?';
    }
    return s;
}

std::string Lower(std::string s) {
    // The cast to unsigned char is needed because tolower is undefined for negative values, which
    // bytes from 0x80 up are where char is signed.
    for (char& c : s) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    return s;
}

// Finds a parameter: digits are an index; else an exact name, a case-blind name, a unique
// case-blind prefix, in that order. Returns an exit code.
int FindParameter(Plugin& p, const std::string& name, int& index) {
    int count = p.ParamCount();
    long n;
    // A name made of digits alone is never looked up as text, so a parameter called "2" can be
    // reached only by its index. With no parameters the upper bound is -1 and each index is
    // refused.
    if (!name.empty() && name.find_first_not_of("0123456789") == std::string::npos) {
        if (!ParseInt(name.c_str(), 0, count - 1L, n))
            return Fail(kExitUnknownParameter, "unknown parameter: index " + name + " (the plug-in has " +
                                                   std::to_string(count) + ")");
        index = static_cast<int>(n);
        return kExitOk;
    }
    std::vector<std::string> names;
    // Fetched once, because each ParamName is a call into the plug-in and up to three passes
    // compare against the names.
    for (int i = 0; i < count; ++i) names.push_back(p.ParamName(i));
    std::string lname = Lower(name);
    auto pick = [&](auto match) -> std::vector<int> {
        std::vector<int> hits;
        for (int i = 0; i < count; ++i)
            if (match(names[static_cast<size_t>(i)])) hits.push_back(i);
        return hits;
    };
    // A later, looser pass runs only when the stricter ones found nothing. With "Gain" and "Gain
    // Out", the name "gain" finds the first in the case-blind pass and never sees the prefix
    // match, while "ga" matches both and is ambiguous.
    std::vector<int> hits = pick([&](const std::string& s) { return s == name; });
    if (hits.empty()) hits = pick([&](const std::string& s) { return Lower(s) == lname; });
    // rfind from position 0 can match only at the start, which makes it a prefix test. An empty
    // name is kept out because it would be a prefix of each parameter.
    if (hits.empty() && !name.empty()) hits = pick([&](const std::string& s) { return Lower(s).rfind(lname, 0) == 0; });
    if (hits.empty()) return Fail(kExitUnknownParameter, "unknown parameter: \"" + name + "\"");
    // Also reached when two parameters share the same exact name; the message lists their indices,
    // which can be used instead.
    if (hits.size() > 1) {
        std::string all;
        for (int i : hits) all += (all.empty() ? "" : ", ") + std::to_string(i) + " \"" + names[static_cast<size_t>(i)] + "\"";
        return Fail(kExitAmbiguousParameter, "ambiguous parameter: \"" + name + "\" matches " + all);
    }
    index = hits[0];
    return kExitOk;
}

int ApplySet(Plugin& p, const std::string& assignment) {
    // Splits at the last '=', so a name may contain one: "A=B=0.5" sets "A=B" to 0.5.
    size_t eq = assignment.rfind('=');
    if (eq == std::string::npos) return Fail(kExitUsage, "--set needs NAME=VALUE, got \"" + assignment + "\"");
    std::string name = assignment.substr(0, eq), text = assignment.substr(eq + 1);
    int index = 0;
    // kExitOk is 0, so a non-zero code is an error already printed and is passed straight up. Run
    // uses the same pattern.
    if (int rc = FindParameter(p, name, index)) return rc;
    double v;
    // The parse is tested first, so v is not read when it was never set.
    if (!ParseDouble(text, v) || v < 0.0 || v > 1.0)
        return Fail(kExitBadValue, "bad value for \"" + name + "\": \"" + text + "\" (a number from 0 to 1)");
    // Rounded to float once here, so every format is handed the same number.
    float value = static_cast<float>(v);
    p.SetParam(index, value);
    return kExitOk;
}

// Appends to data, so the caller passes an empty string. On a read error data may hold a part of
// the file, and the result is false.
bool ReadBytes(const std::string& path, std::string& data) {
    FILE* f = fopen(path.c_str(), "rb");
    if (!f) return false;
    char buffer[65536];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, f)) > 0) data.append(buffer, n);
    bool ok = !ferror(f);
    fclose(f);
    return ok;
}

// Writes beside the target and renames over it, so a failed write leaves an existing file as it
// was. The process id keeps two hosts running at once from sharing a temporary name.
bool WriteBytes(const std::string& path, const void* data, size_t size) {
    std::string temp = path + ".tmp" + std::to_string(getpid());
    FILE* f = fopen(temp.c_str(), "wb");
    if (!f) return false;
    bool ok = fwrite(data, 1, size, f) == size;
    ok = (fclose(f) == 0) && ok;
    if (!ok || rename(temp.c_str(), path.c_str()) != 0) {
        unlink(temp.c_str());
        return false;
    }
    return true;
}

// Looks for the file first, so a missing one and an unreadable one end with different exit codes.
int LoadWav(const std::string& path, ZuHost::Audio& audio) {
    if (!FileExists(path)) return Fail(kExitMissingFile, "missing file: " + path);
    std::string error;
    if (!ZuHost::ReadWav(path, audio, error)) return Fail(kExitBadWav, "unreadable WAV " + path + ": " + error);
    return kExitOk;
}

void Vst2Plugin::PrintInfo() {
    AEffect* e = effect_;
    printf("name: %s\n", Text(effGetEffectName).c_str());
    printf("vendor: %s\n", Text(effGetVendorString).c_str());
    printf("product: %s\n", Text(effGetProductString).c_str());
    // The id is shown both ways, as characters and in hex, since the text form loses unprintable
    // bytes.
    printf("id: '%s' 0x%08X\n", FourChars(e->uniqueID).c_str(), static_cast<unsigned>(e->uniqueID));
    printf("version: %d\n", e->version);
    printf("inputs: %d\n", e->numInputs);
    printf("outputs: %d\n", e->numOutputs);
    printf("parameters: %d\n", e->numParams);
    printf("programs: %d\n", e->numPrograms);
    printf("flags: 0x%X\n", static_cast<unsigned>(e->flags));
    printf("latency: %d\n", e->initialDelay);
    printf("vst version: %lld\n", static_cast<long long>(Dispatch(effGetVstVersion)));
}

// One tab-separated line per parameter. Nine significant digits are enough to get the same float
// back from the text. ParamExtra follows the label without a separator, so it has to bring its own
// leading tab.
void PrintList(Plugin& p) {
    for (int i = 0, n = p.ParamCount(); i < n; ++i)
        printf("%d\t%s\t%.9g\t%s\t%s%s\n", i, p.ParamName(i).c_str(), p.ParamValue(i), p.ParamDisplay(i).c_str(),
               p.ParamLabel(i).c_str(), p.ParamExtra(i).c_str());
}

// Feeds main, and side if given, through the plug-in block by block and collects the outputs. The
// result is as long as main and is not shifted by the plug-in's latency, so a delayed plug-in's
// last samples are cut off. The result is written only if --output was given; otherwise the render
// just exercises the plug-in.
int Render(Plugin& p, const Options& o, const ZuHost::Audio& main, const ZuHost::Audio* side, int rate) {
    size_t frames = main.Frames();
    auto ins = static_cast<size_t>(p.Inputs());
    auto outs = static_cast<size_t>(p.Outputs());
    std::vector<std::vector<float>> inBuf(ins, std::vector<float>(static_cast<size_t>(o.block)));
    std::vector<std::vector<float>> outBuf(outs, std::vector<float>(static_cast<size_t>(o.block)));
    // One slot more than there are channels, so data() points at a real array even for a plug-in
    // without pins; the last slot stays null.
    std::vector<float*> inPtr(ins + 1), outPtr(outs + 1);
    for (size_t c = 0; c < ins; ++c) inPtr[c] = inBuf[c].data();
    for (size_t c = 0; c < outs; ++c) outPtr[c] = outBuf[c].data();
    ZuHost::Audio result;
    result.rate = rate;
    result.channels.assign(outs, std::vector<float>(frames));
    // Progress is shown only for more than 30 seconds of audio, which is 1440000 frames at 48000
    // Hz.
    bool showProgress = !o.quiet && frames > static_cast<size_t>(rate) * 30;
    int shown = -1;
    g.playing = true;
    for (size_t pos = 0; pos < frames; pos += static_cast<size_t>(o.block)) {
        // The last block may be short: 1200 frames at 512 run as 512, 512 and 176.
        size_t n = std::min(static_cast<size_t>(o.block), frames - pos);
        // A plug-in that announced new pins gets buffers for them; the file keeps the first outputs.
        auto grow = [&](std::vector<std::vector<float>>& buf, std::vector<float*>& ptr, int want) {
            while (buf.size() < static_cast<size_t>(std::max(0, want))) buf.emplace_back(static_cast<size_t>(o.block));
            // The buffers only grow and never shrink. The pointer table is filled again each time,
            // so new channels get their pointers and the null end slot moves along.
            ptr.resize(buf.size() + 1);
            for (size_t c = 0; c < buf.size(); ++c) ptr[c] = buf[c].data();
        };
        // Done between blocks, so a change the plug-in announces inside Process takes effect at
        // the next block.
        grow(inBuf, inPtr, p.Inputs());
        grow(outBuf, outPtr, p.Outputs());
        for (size_t c = 0; c < inBuf.size(); ++c) {
            const std::vector<float>* src = nullptr;
            // Inputs take the main channels first, then the sidechain's. With stereo main and a
            // mono sidechain, input 2 gets the sidechain and input 3 gets silence. Main channels
            // beyond the plug-in's inputs are not fed.
            size_t sideFirst = main.channels.size();
            if (c < main.channels.size()) src = &main.channels[c];
            else if (side && c - sideFirst < side->channels.size()) src = &side->channels[c - sideFirst];
            for (size_t i = 0; i < n; ++i) {
                size_t at = pos + i;
                // A sidechain shorter than main reads as silence past its end.
                inBuf[c][i] = src && at < src->size() ? (*src)[at] : 0.0f;
            }
        }
        // Needed for a plug-in that adds to its outputs, and so that a channel it leaves unwritten
        // is silent instead of repeating the last block.
        for (auto& b : outBuf) std::fill(b.begin(), b.end(), 0.0f);
        // Set before Process, so the time the plug-in asks for during the call is that of the
        // block's first frame.
        g.samplePos = static_cast<double>(pos);
        p.Process(inPtr.data(), outPtr.data(), static_cast<int>(n));
        // outs is the count from before the loop. outBuf never gets smaller than that, so the
        // index holds even if the plug-in drops pins.
        for (size_t c = 0; c < outs; ++c) std::copy_n(outBuf[c].begin(), n, result.channels[c].begin() + static_cast<long>(pos));
        if (showProgress) {
            int percent = static_cast<int>((pos + n) * 100 / frames);
            // Prints when the tens digit moves. shown starts at -1 and -1 / 10 is 0, so with small
            // blocks nothing appears below 10 percent.
            if (percent / 10 != shown / 10) {
                fprintf(stderr, "zuhost: rendering %3d%% (%zu of %zu frames)%s", percent, pos + n, frames,
                        isatty(2) ? "\r" : "\n");
                shown = percent;
            }
        }
    }
    if (showProgress && isatty(2)) fprintf(stderr, "\n");
    g.playing = false;
    if (g.ioChanged) fprintf(stderr, "zuhost: the plug-in changed its pins while rendering\n");
    if (!o.output.empty()) {
        std::string error;
        // Having no outputs is an error only when a file was asked for.
        if (outs == 0) return Fail(kExitWriteFailed, "the plug-in has no outputs to write");
        if (!ZuHost::WriteFloatWav(o.output, result, error))
            return Fail(kExitWriteFailed, "cannot write " + o.output + ": " + error);
    }
    return kExitOk;
}

// Runs the whole command: parse, read the input files, load and set up the plug-in, then save,
// print, render and show the editor, as far as each was asked for. The first failure ends the run
// with its exit code; on such an early return the plug-in is closed by its destructor.
int Run(int argc, char** argv) {
    Options o;
    long n;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        // Takes the following argument as it stands and moves i past it, so a value may begin with
        // '-'. Null means the option came last.
        auto next = [&](const char* what) -> const char* {
            if (i + 1 >= argc) return nullptr;
            (void)what;
            return argv[++i];
        };
        // Acts at once, so arguments after it are not checked.
        if (a == "--help" || a == "-h") {
            fputs(kUsage, stdout);
            return kExitOk;
        } else if (a == "--info") o.info = true;
        else if (a == "--list") o.list = true;
        else if (a == "--quiet") o.quiet = true;
        else if (a == "--verbose") g.verbose = true;
        else if (a == "--set" || a == "--input" || a == "--signal" || a == "--sidechain" || a == "--output" ||
                 a == "--save-state" || a == "--load-state" || a == "--length" || a == "--channels" ||
                 a == "--rate" || a == "--block" || a == "--host-version" || a == "--editor" ||
                 a == "--editor-cycles" || a == "--editor-shot" || a == "--editor-linger" || a == "--editor-rounds") {
            const char* v = next(a.c_str());
            if (!v) return Fail(kExitUsage, a + " needs a value (see --help)");
            if (a == "--set") o.sets.push_back(v);
            else if (a == "--input") o.input = v;
            else if (a == "--signal") o.signal = v;
            else if (a == "--sidechain") o.sidechain = v;
            else if (a == "--output") o.output = v;
            else if (a == "--save-state") o.saveState = v;
            else if (a == "--load-state") o.loadState = v;
            else if (a == "--editor-shot") o.editorShot = v;
            else if (a == "--editor" || a == "--editor-cycles" || a == "--editor-linger") {
                if (!ParseInt(v, 0, 600000, n)) return Fail(kExitUsage, a + " takes 0 to 600000");
                (a == "--editor" ? o.editor : a == "--editor-cycles" ? o.editorCycles : o.editorLinger) =
                    static_cast<int>(n);
            } else if (a == "--editor-rounds") {
                if (!ParseInt(v, 1, 1000, n)) return Fail(kExitUsage, "--editor-rounds takes 1 to 1000");
                o.editorRounds = static_cast<int>(n);
            }
            else if (a == "--length") {
                if (!ParseDouble(v, o.length) || o.length <= 0.0 || o.length > 3600.0)
                    return Fail(kExitUsage, "--length takes seconds from above 0 to 3600");
            } else if (a == "--channels") {
                if (!ParseInt(v, 1, 64, n)) return Fail(kExitUsage, "--channels takes 1 to 64");
                o.channels = static_cast<int>(n);
            } else if (a == "--rate") {
                if (!ParseInt(v, 1000, 768000, n)) return Fail(kExitUsage, "--rate takes 1000 to 768000");
                o.rate = static_cast<int>(n);
            } else if (a == "--block") {
                if (!ParseInt(v, 1, 65536, n)) return Fail(kExitUsage, "--block takes 1 to 65536");
                o.block = static_cast<int>(n);
            } else {
                if (!ParseInt(v, 0, 100000, n)) return Fail(kExitUsage, "--host-version takes 0 to 100000");
                vst2.version = n;
            }
        } else if (!a.empty() && a[0] == '-') {
            return Fail(kExitUsage, "unknown option " + a + " (see --help)");
        } else if (o.plugin.empty()) {
            o.plugin = a;
        } else {
            return Fail(kExitUsage, "one plug-in only; unexpected \"" + a + "\"");
        }
    }
    if (o.plugin.empty()) {
        fputs(kUsage, stderr);
        return kExitUsage;
    }
    if (!o.input.empty() && !o.signal.empty()) return Fail(kExitUsage, "give --input or --signal, not both");
    if (!o.output.empty() && o.input.empty() && o.signal.empty())
        return Fail(kExitUsage, "--output needs --input or --signal");

    // Audio first: a bad file should not cost a plug-in load.
    ZuHost::Audio main, side;
    if (!o.input.empty())
        if (int rc = LoadWav(o.input, main)) return rc;
    if (!o.sidechain.empty())
        if (int rc = LoadWav(o.sidechain, side)) return rc;
    std::string state;
    if (!o.loadState.empty()) {
        if (!FileExists(o.loadState)) return Fail(kExitMissingFile, "missing file: " + o.loadState);
        if (!ReadBytes(o.loadState, state)) return Fail(kExitMissingFile, "cannot read " + o.loadState);
    }
    // An explicit --rate wins, then the input file's own rate, then 48000. main.rate is still 0
    // here when a built-in signal is used.
    int rate = o.rate ? o.rate : (main.rate ? main.rate : 48000);
    // Nothing is resampled: a second of 44100 Hz audio run at 48000 Hz becomes 44100 frames that
    // last about 0.92 s.
    if (!o.input.empty() && o.rate && o.rate != main.rate)
        fprintf(stderr, "zuhost: rendering %s at %d Hz, not its own %d Hz\n", o.input.c_str(), o.rate, main.rate);
    // Set before Load, because a plug-in may ask for rate and block size through the callback
    // while it is being created.
    g.rate = rate;
    g.block = o.block;

    // A directory is a VST 3 bundle; a file a VST 2 module.
    std::unique_ptr<Plugin> plugin;
    if (IsDirectory(o.plugin)) plugin = MakeVst3Plugin();
    else plugin = std::make_unique<Vst2Plugin>();
    Plugin& p = *plugin;
    if (int rc = p.Load(o.plugin)) return rc;
    // Said between Load and Start, before processing is switched on.
    p.UseSidechain(!o.sidechain.empty());
    p.Start(rate, o.block);
    // The saved state goes in before the --set values, so these override it. An empty state file
    // is skipped.
    if (!state.empty()) p.SetState(state);
    for (const std::string& s : o.sets)
        if (int rc = ApplySet(p, s)) return rc;
    if (!o.saveState.empty()) {
        std::string data;
        // Taken after the settings, so the saved chunk includes them.
        if (int rc = p.GetState(data)) return rc;
        if (!WriteBytes(o.saveState, data.data(), data.size()))
            return Fail(kExitWriteFailed, "cannot write " + o.saveState + ": " + strerror(errno));
    }
    if (o.info) p.PrintInfo();
    if (o.list) PrintList(p);
    if (!o.signal.empty()) {
        // Built only now, because the default channel count needs the loaded plug-in's inputs:
        // none gives 1, six give 2.
        int channels = o.channels ? o.channels : std::clamp(p.Inputs(), 1, 2);
        if (!ZuHost::MakeSignal(o.signal, rate, o.length, channels, main))
            return Fail(kExitUsage, "unknown signal \"" + o.signal + "\" (" + ZuHost::SignalKinds() + ")");
    }
    if (!o.input.empty() || !o.signal.empty())
        if (int rc = Render(p, o, main, o.sidechain.empty() ? nullptr : &side, rate)) return rc;
    if (o.editor >= 0) {
        if (int rc = ZuHost::RunEditor(p, o.editor, o.editorCycles, o.editorShot)) return rc;
        // The plug-in is closed before the threads are listed below, so that only those which
        // outlive it show up.
        p.Close();
        // As a host that drops the plug-in and takes it again: a fresh load each round.
        for (int round = 1; round < o.editorRounds; ++round) {
            // Destroys the object p refers to, so p must not be used from here on; the loop goes
            // through plugin. Round 0 was the run above, and the later rounds start without the
            // state, the --set values and the sidechain.
            plugin.reset();
            if (IsDirectory(o.plugin)) plugin = MakeVst3Plugin();
            else plugin = std::make_unique<Vst2Plugin>();
            if (int rc = plugin->Load(o.plugin)) return rc;
            plugin->Start(rate, o.block);
            if (int rc = ZuHost::RunEditor(*plugin, o.editor, o.editorCycles, std::string())) return rc;
            plugin->Close();
        }
        std::string left;
        for (const std::string& t : ZuHost::FrameworkThreads()) left += " " + t;
        printf("zuhost: zu threads after unload:%s\n", left.empty() ? " none" : left.c_str());
        // Pushes the line out before the wait, so a program reading through a pipe sees it while
        // this process lingers.
        fflush(stdout);
        // Milliseconds to microseconds; the parser's limit of 600000 gives 600000000, which fits
        // in 32 bits.
        if (o.editorLinger > 0) usleep(static_cast<useconds_t>(o.editorLinger) * 1000);
        return kExitOk;
    }
    p.Close();
    return kExitOk;
}

}  // namespace

namespace ZuHost {

// Prints the reason and hands the code back, so a caller can report and leave in one return
// statement.
int Fail(int code, const std::string& message) {
    fprintf(stderr, "zuhost: %s\n", message.c_str());
    return code;
}

// True for regular files only, links followed; a directory or a device gives false and is reported
// as missing.
bool FileExists(const std::string& path) {
    struct stat st;
    return stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

Transport& transport() {
    // Built at the first call, so the global g above, or a caller in another source file, gets a
    // finished object whatever the order of static initialisation.
    static Transport t;
    return t;
}

std::unique_ptr<Plugin> MakeVst2Plugin() { return std::make_unique<Vst2Plugin>(); }

// Picks the format by the same rule as Run. The plug-in comes back not yet loaded, so the caller
// calls Load, which also reports a path that does not exist.
std::unique_ptr<Plugin> MakePlugin(const std::string& path) {
    if (IsDirectory(path)) return MakeVst3Plugin();
    return MakeVst2Plugin();
}

}  // namespace ZuHost

#ifdef ZUHOST_LOADER_ONLY
// The command line stays reachable for a program that wants it whole.
int ZuHostRun(int argc, char** argv) { return Run(argc, argv); }
#else
// Left out when ZUHOST_LOADER_ONLY is defined, so a program that links this file can have its own
// main and reach the same command through ZuHostRun.
int main(int argc, char** argv) { return Run(argc, argv); }
#endif
