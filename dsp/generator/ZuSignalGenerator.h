#pragma once
// The periodic waveform source: one cycle of 8192 floats (and a guard copy of the first),
// normalised to peak 1, rendered from a morph of built-in shapes mixed with a drawn envelope, a
// step sequence and a loaded sample and then reshaped (Normal mode), or from up to 64
// harmonics (Harmonics mode).
#include "core/ZuLock.h"
#include "dsp/ZuRealFFT.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "presets/ZuPresetManager.h"

#include <cstdint>

class ZuAudioSample;
class ZuXMLItem;

class ZuSignalGenerator {
public:
    static constexpr int32_t TableSize = 8192;
    static constexpr int32_t ShapeCount = 16;
    static constexpr int32_t MaxSteps = 32;
    static constexpr int32_t MaxHarmonics = 64;
    enum Mode : int32_t { ModeNormal = 0, ModeHarmonics = 1 };

    struct Operations {
        double Phase = 0;
        double Skew = 0;
        double FullSkew = 0;
        double Halve = 0;
        double Harmonic[9] = {};      // 2..8 used
        double HarmonicPhase[9] = {}; // 2..8 used
        bool TransformEnable = false;
        bool AmplitudeTransformEnable = false;
        ZuEnvelope Transform;
        ZuEnvelope AmplitudeTransform;
    };

    ZuSignalGenerator();
    ZuSignalGenerator(const ZuSignalGenerator&) = delete;
    // Every setting, the tables, the envelopes and the smoothing; not the lock or the presets.
    ZuSignalGenerator& operator=(const ZuSignalGenerator& other);

    void Reset();
    void Update();
    void ConvertToHarmonics();
    // Channel 0 of a sample, stretched over one cycle and scaled to peak 1.
    void LoadCustomSample(const ZuAudioSample& sample);
    void SetCustomSample(const ZuAudioSample& sample) { LoadCustomSample(sample); }

    bool Save(ZuXMLItem& item);
    void Load(ZuXMLItem& item);
    bool LoadAndUpdate(ZuXMLItem& item);
    // The preset manager's hooks: a preset holds the settings Save writes. A new preset's name
    // is asked first (proposing "Preset " and rows + 1; false when cancelled); a replaced one
    // keeps it.
    bool LoadPreset(ZuXMLItem* preset, void* control);
    bool SavePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace);

    static double SplitShapePosition(double position, int32_t& index) noexcept;
    static void InitShapeTables();
    static const float* ShapeTable(int32_t position) noexcept;
    static const char* ShapeName(int32_t position) noexcept;

    double Rate = 1;
    double Period = TableSize;
    double ShapeFraction = 0;
    float Table[TableSize + 1] = {};
    float A[TableSize] = {};
    float B[TableSize] = {};
    float C[TableSize] = {};
    int32_t Mode = ModeNormal;
    double ShapePosition = 5;
    double CycleLength = 1.0;
    int32_t Cycles = 1;
    ZuEnvelope Envelope;
    double EnvelopeDepth = 0;
    float Steps[MaxSteps] = {};
    int32_t StepItemCount = 8;
    double StepDepth = 0;
    bool HasCustomSample = false;
    float CustomSample[TableSize] = {};
    double CustomDepth = 0;
    double Smoothness = 0;
    ZuSmoothingFilter Smoothing;
    ZuLock Lock;
    ZuPresetManagerT<ZuSignalGenerator> Presets;
    Operations Ops;
    int32_t HarmonicsCount = 16;
    float HarmonicsX[MaxHarmonics] = {};
    float HarmonicsY[MaxHarmonics] = {};
    ZuRealFFT Fft;

private:
    void UpdateNormal();
    void UpdateHarmonics();
    double smoothingWidth_ = 1;
    float stepTable_[TableSize] = {};
};
