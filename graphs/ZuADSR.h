#pragma once
// An attack-decay-sustain-release envelope: stage values in, a built envelope and its
// computer out. The audio side reads the computer; every rebuild holds the ADSR's lock.

#include "core/ZuLock.h"
#include "dsp/envelope/ZuEnvelope.h"
#include "dsp/envelope/ZuEnvelopeComputer.h"

class ZuADSR {
public:
    // Builds the envelope from the default stage values.
    ZuADSR();
    ZuADSR(const ZuADSR&) = delete;
    ZuADSR& operator=(const ZuADSR&) = delete;

    // Rebuilds Envelope and Computer from the stage values (or from the custom attack and
    // release shapes when Custom is set).
    void BuildEnvelope();

    ZuLock& GetLock() noexcept { return Lock; }

    // Stage values: times in seconds, levels 0 ... 1, curvatures -1 ... 1.
    double Delay = 0;
    double Attack = 0.01;
    double Hold = 0;
    double Decay = 0.1;
    double Release = 0.5;
    double Sustain = 0.5;
    double Smoothing = 0;
    double AttackCurvature = 0;
    double DecayCurvature = 0;
    double ReleaseCurvature = 0;
    double TimeScale = 1;

    // Derived times, set by BuildEnvelope.
    double DelayEnd = 0;
    double AttackEnd = 0;
    double HoldEnd = 0;
    double DecayEnd = 0;
    double SustainEnd = 0;
    double ReleaseEnd = 0;

    bool Custom = false;
    // The custom shapes over their own x range: the attack part rises to its last point, the
    // release part is scaled to start there.
    ZuEnvelope CustomAttack;
    ZuEnvelope CustomRelease;

    ZuEnvelope Envelope;
    ZuEnvelopeComputer Computer;

private:
    void BuildStandard();
    void BuildCustom();

    ZuLock Lock;
};
