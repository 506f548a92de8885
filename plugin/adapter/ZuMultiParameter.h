#pragma once
// One knob or button that moves several plug-in parameters at once, each through its own
// range mapping: a plain control, a switch gliding between its ends, or a trigger gliding to
// the end and back. Targets are recorded by learning. Everything that touches targets, the
// position or the glide runs under the global parameter lock.

#include "plugin/automation/ZuParameterTargets.h"

#include <atomic>
#include <cmath>
#include <cstdint>

class ZuAudioPlugin;

enum ZuMultiParameterMode : int32_t { ZuMultiNormal = 0, ZuMultiSwitch = 1, ZuMultiTrigger = 2 };
enum ZuMultiParameterValueMode : int32_t { ZuMultiPercents = 0, ZuMultiByFirstParameter = 1 };
extern const char* const ZuMultiParameterModeNames[3];
extern const char* const ZuMultiParameterValueModeNames[2];

// The clipboard format of one multi-parameter: the UTF-8 XML of a document with the root
// "MultiParameter".
extern const char* const ZuMultiParameterClipboardFormat;

// The x in [a, b] where the monotone f meets target: a once f(a) lies within tolerance, or
// once the interval cannot be halved any more.
template <typename F>
double ZuFindPositionByBisection(double target, double a, double b, F&& f, double tolerance) {
    double fa = f(a);
    for (;;) {
        if (std::fabs(fa - target) <= tolerance || a >= b - 1e-20) return a;
        const double m = (a + b) * 0.5;
        // Two neighbouring doubles: the middle is one of them and the walk would stand still.
        if (m <= a || m >= b) return a;
        const double fm = f(m);
        if ((fa < target) == (fm > target)) {
            b = m;
        } else {
            a = m;
            fa = fm;
        }
    }
}

class ZuMultiParameter : public ZuParameterToEditContainer {
public:
    ZuMultiParameter();
    ~ZuMultiParameter() override = default;
    ZuMultiParameter(const ZuMultiParameter&) = delete;
    ZuMultiParameter& operator=(const ZuMultiParameter& other);

    void Reset();
    // Maps the position onto every enabled target under the global parameter lock; notify
    // then tells the host of the value once the lock is released (a host may answer on its
    // audio thread, which takes the lock).
    void Apply(bool notify);
    // The value's automation to the host; takes no lock.
    void SendValueAutomation();
    void Toggle();
    bool IsSwitchedOn() const noexcept;
    void Step(int32_t samples);
    // Before each block: switch and value agree, then a glide step.
    void PrepareBlock(int32_t samples);
    bool IsSwitching() const noexcept { return switching; }
    bool IsLearning() const noexcept { return learning; }

    // Texts in the value mode: of a position, of the current value; the parse sets the value
    // and applies it with notify.
    ZuString FormatValue(double x);
    ZuString FormatValueText();
    double MapByFirstTarget(double x);
    void ParseValueText(const ZuString& text);

    void StartLearning(bool clear);
    void RecordLearnedParameter(int32_t index, double v);
    void StopLearning();
    // Every target finds its parameter again by identifier; targets whose parameter is gone
    // are dropped (the first stays, disabled, when it is the last).
    void ValidateTargets();

    // The element under ZuMultiParameterClipboardFormat. Paste answers false when the
    // clipboard holds no multi-parameter document.
    void CopyToClipboard();
    bool PasteFromClipboard();
    // The document as Copy puts it on the clipboard (the targets are read under the lock).
    ZuSharedBuffer CopyDocument();
    // The clipboard's document, read and parsed without any lock held, so that a slow
    // clipboard owner never holds up the audio thread. Raises "No data present in clipboard."
    // or the reader's error; the root's name is not compared.
    static void ReadClipboardDocument(ZuXMLItem& document);

    void Store(const ZuStorageContext& context);
    // Whether the state document holds it: more than one target, or one enabled.
    bool IsWorthStoring() const;

    ZuString name;
    ZuString group;
    ZuString info;
    ZuPluginParameter enabled;
    ZuPluginParameter value;
    void* valueAutomation = nullptr; // the automation parameter over the value record
    // Atomic so that the block road passes plain controls without taking the lock.
    std::atomic<int32_t> mode{ZuMultiNormal};
    int32_t valueMode = ZuMultiPercents;
    bool switching = false;
    double position = 0;
    double direction = 1;
    double sampleRate = 44100;
    ZuPluginParameter switchTime;
    bool formatting = false;
    bool applying = false;
    int32_t number = 0;

private:
    ZuParameterToEdit* NewTarget();
    // The bodies of Apply and Step, under the global parameter lock.
    void ApplyLocked(bool notify);
    void StepLocked(int32_t samples);
    // The position whose first-target mapping gives the text's parameter value; false when
    // no position gives it.
    bool PositionFromText(const ZuString& text, double& x);
    // The value record's converter: the value in the value mode.
    static ZuString ValueConverter(ZuString& result, ZuPluginParameter& record, const ZuString& input);
};
