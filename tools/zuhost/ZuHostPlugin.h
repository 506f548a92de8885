#pragma once

// What zuhost asks of a loaded plug-in, whatever its format: the command line, the
// parameter lookup, rendering and state files are written once against this.

#include <string>
#include <vector>

namespace ZuHost {

enum Exit {
    kExitOk = 0,
    kExitUsage = 1,
    kExitMissingFile = 2,
    kExitNotPlugin = 3,
    kExitUnknownParameter = 4,
    kExitAmbiguousParameter = 5,
    kExitBadValue = 6,
    kExitBadWav = 7,
    kExitWriteFailed = 8,
    kExitNoState = 9,
    kExitNoLinuxLibrary = 10,
    kExitNoAudioClass = 11,
};

// Prints "zuhost: MESSAGE" and answers the code.
int Fail(int code, const std::string& message);
bool FileExists(const std::string& path);

// The host's transport, shared by both formats' time answers.
struct Transport {
    double rate = 48000.0;
    int block = 512;
    double samplePos = 0.0;
    double tempo = 120.0;
    bool playing = false;
    bool verbose = false;
    long midiEvents = 0;
    long automations = 0;
    bool ioChanged = false;
    // Called with the new latency whenever the plug-in announces one (VST 2 IO changed, VST 3
    // kLatencyChanged), on the thread the plug-in called from.
    void (*onLatency)(int latency) = nullptr;
};
Transport& transport();

class Plugin {
public:
    virtual ~Plugin() = default;
    // Answers an exit code; on failure the message is printed already.
    virtual int Load(const std::string& path) = 0;
    virtual void UseSidechain(bool) {}
    virtual void Start(double rate, int block) = 0;
    virtual void Close() = 0;

    // Channels across all buses the host feeds, in bus order; may change while rendering.
    virtual int Inputs() = 0;
    virtual int Outputs() = 0;
    virtual void Process(float** inputs, float** outputs, int frames) = 0;

    virtual int ParamCount() = 0;
    virtual std::string ParamName(int index) = 0;
    virtual double ParamValue(int index) = 0;
    virtual std::string ParamDisplay(int index) = 0;
    virtual std::string ParamLabel(int index) = 0;
    // More columns of the parameter list, each led by a TAB; none by default.
    virtual std::string ParamExtra(int) { return ""; }
    virtual void SetParam(int index, float value) = 0;
    // A change the host's automation makes on the audio thread, before the next Process: VST 2
    // setParameter there, VST 3 a point in the next block's parameter queue only.
    virtual void AutomateParam(int index, float value) { SetParam(index, value); }
    // The latency the host reads: the record's initial delay, or getLatencySamples.
    virtual int Latency() = 0;

    // State as one block of bytes; GetState answers an exit code.
    virtual int GetState(std::string& data) = 0;
    virtual void SetState(const std::string& data) = 0;

    virtual void PrintInfo() = 0;

    // The editor in a host window (an X window id); without one: false and nothing.
    virtual bool EditorSize(int&, int&) { return false; }
    virtual bool OpenEditor(unsigned long) { return false; }
    virtual void CloseEditor() {}
    // The host's idle call while the editor is open.
    virtual void IdleEditor() {}
};

// The editor mode: the plug-in's editor in an X window of the host's own on $DISPLAY, idled
// for ms milliseconds, closed and reopened cycles times, optionally grabbed with ImageMagick's
// import into shot; answers an exit code.
int RunEditor(Plugin& plugin, int ms, int cycles, const std::string& shot);
// The threads of this process whose name starts with "zu".
std::vector<std::string> FrameworkThreads();

}  // namespace ZuHost
