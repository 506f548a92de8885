#pragma once
// The equaliser's 42 host parameters (7 per band) as one automation adapter.

#include "dsp/equalizer/ZuEqualizer.h"
#include "plugin/host/ZuAudioPlugin.h"

class ZuEqualizerBase::AutomationAdapterType : public ZuAudioPlugin::AutomationAdapter {
public:
    explicit AutomationAdapterType(ZuEqualizerBase* equalizer);

    // The equaliser's adapter, made on first use and owned by the equaliser: the plug-in's
    // list gets it marked as not owned.
    static AutomationAdapterType* Of(ZuEqualizerBase& equalizer);

    int32_t GetParameterCount() override { return kParameterCount; }
    void SetParameter(int32_t index, double value, bool quiet) override;
    double GetParameter(int32_t index) override;
    ZuString GetParameterName(int32_t index) override;
    ZuString GetParameterSection(int32_t index) override;
    ZuString GetParameterID(int32_t index) override;
    ZuString GetParameterValueName(int32_t index) override;
    ZuString GetParameterValueNameFrom01(int32_t index, double value) override;
    double ParseParameterValueName(int32_t index, const ZuString& text) override;
    bool IsParameterSmoothed(int32_t index) override { return IsAutomationSmoothed(index); }
    void UpdateEditor() override;

    // Sends fields k0..k1 of band b that moved since they were last reported (GUI thread).
    void SendChangedParameters(int32_t band, int32_t k0, int32_t k1);

    ZuEqualizerBase* equalizer;
};
