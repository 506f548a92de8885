#pragma once

#include "values/number/ZuValueNumber.h"

// Number values that carry a unit: they hold fractions, gains, seconds or Hz and show them
// through the unit formatters; user text is read as a leading number in display units.

// A fraction shown as a percentage.
class ZuValuePercents : public ZuValueDouble {
public:
    ZuValuePercents(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// A number held on a grid of a fixed step.
class ZuValueStepDouble : public ZuValueDouble {
public:
    ZuValueStepDouble(const ZuValueBinding<double>& binding, double step, double minimum, double maximum);
    // Own storage 0, range 0 to 100, step 0.01 (control definitions).
    ZuValueStepDouble();
    void LoadDefinition(ZuXMLItem& item) override;
    void Clamp() override;
    double GetStep() const noexcept { return step_; }

protected:
    double step_;
    double inverseStep_;
};

// A stepped fraction shown as a percentage.
class ZuValueStepPercents : public ZuValueStepDouble {
public:
    using ZuValueStepDouble::ZuValueStepDouble;
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// A pan position, -1 full left to +1 full right.
class ZuValuePan : public ZuValueDouble {
public:
    ZuValuePan(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// An angle as a fraction of a full turn.
class ZuValueDegreesFrom01 : public ZuValueDouble {
public:
    ZuValueDegreesFrom01(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// A linear gain shown in decibels.
class ZuValueVolume : public ZuValueDouble {
public:
    ZuValueVolume(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// Seconds shown in milliseconds.
class ZuValueTimeMS : public ZuValueDouble {
public:
    ZuValueTimeMS(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// A frequency in Hz whose position 0..1 runs logarithmically over the range; keys move it
// by equal ratios.
class ZuValueFrequency : public ZuValueDoubleNormalizedStep {
public:
    ZuValueFrequency(const ZuValueBinding<double>& binding, double minimum, double maximum);
    void LoadDefinition(ZuXMLItem& item) override;
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
    double GetNormalized() override;
    bool SetNormalized(double x) override;

protected:
    double logMinimum_;
    double logMaximum_;
};

// A frequency held as log10 of Hz.
class ZuValueFrequencyLog : public ZuValueDouble {
public:
    ZuValueFrequencyLog(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;
    bool ParseValue(const ZuString& text) override;
};

// A frequency in Hz with a linear position; only its own text is in Hz.
class ZuValueFrequencyLinear : public ZuValueDouble {
public:
    ZuValueFrequencyLinear(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
};

// A position on the signal generator's row of 16 shapes.
class ZuValueSignalGeneratorShape : public ZuValueDouble {
public:
    enum : int32_t { ShapeCount = 16 };

    ZuValueSignalGeneratorShape(const ZuValueBinding<double>& binding, double minimum, double maximum);
    ZuString FormatValue() override;
    ZuContent FormatNormalized(double x) override;

    // "75% Sine, 25% Triangle": the mix of the two shapes around position.
    static ZuString FormatShape(double position);
    // The shape index below position and the fraction toward the next one.
    static double SplitShapePosition(double position, int32_t& shape) noexcept;
    // The shape names, filled by the signal generator before any shape text is shown.
    static void SetShapeName(int32_t index, const ZuString& name);
    static ZuString GetShapeName(int32_t index);
};

// A plain number shown with sign and two decimals.
class ZuValuePitch : public ZuValueDouble {
public:
    ZuValuePitch(const ZuValueBinding<double>& binding, double minimum, double maximum);
};

// A MIDI note number shown as its name and octave ("C5" for 60).
class ZuValueMIDINote : public ZuValueInt {
public:
    ZuValueMIDINote(const ZuValueBinding<int>& binding, int minimum, int maximum);
    ZuString FormatValue() override;
    ZuContent FormatItem(int32_t index) override;
    static ZuString NoteText(int32_t note);
};
