// The full product's multi-parameters on the adapter: their automation parameters and the
// handlers behind them, the block road's glides, learning and the state document's part. The
// adapter reaches this file only through the factory its edition's features hand in.

#include "plugin/adapter/ZuMultiParameterSet.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "plugin/adapter/ZuAudioEffectPluginToAudioPluginAdapter.h"

class ZuAdapterMultiParameters : public ZuMultiParameterSet {
public:
    using Adapter = ZuAudioEffectPluginToAudioPluginAdapter;

    explicit ZuAdapterMultiParameters(Adapter& adapter) : adapter_(adapter) {
        for (int32_t n = 0; n < Adapter::kMultiParameterCount; ++n) {
            multi_[n].plugin = &adapter;
            multi_[n].number = n;
        }
    }

    ZuMultiParameter* Array() noexcept override { return multi_; }
    void CreateParameters() override { adapter_.CreateMultiParameterParameters(); }
    void ValidateTargets() override {
        for (ZuMultiParameter& m : multi_) m.ValidateTargets();
    }
    bool ScanModulations() override;
    void PrepareBlock(int32_t count) override {
        // A mode that left normal since the block began is taken up by the next block.
        if (!modesSeen_) return;
        for (ZuMultiParameter& m : multi_) m.PrepareBlock(count);
    }
    void EndBlock() noexcept override { modesSeen_ = true; }
    void RecordLearnedParameter(int32_t index, double value) override {
        for (ZuMultiParameter& m : multi_) m.RecordLearnedParameter(index, value);
    }
    void Store(const ZuStorageContext& context) override;
    void Randomize(double amount) override {
        for (ZuMultiParameter& m : multi_) {
            // An unnamed multi-parameter is not in use, whatever its targets.
            if (m.name.IsEmpty()) continue;
            m.value.Randomize(true, amount);
            m.Apply(true);
        }
    }

private:
    Adapter& adapter_;
    // Whether the block's scan saw a multi-parameter out of normal mode (audio thread only).
    bool modesSeen_ = true;
    ZuMultiParameter multi_[Adapter::kMultiParameterCount];
};

ZuMultiParameterSet* ZuCreateMultiParameterSet(ZuAudioEffectPluginToAudioPluginAdapter& adapter) {
    return new ZuAdapterMultiParameters(adapter);
}

bool ZuAdapterMultiParameters::ScanModulations() {
    // Plain controls are passed on their atomic mode alone: a host reading a target's text holds
    // the global parameter lock, and the block road must not wait for it.
    bool any = false;
    for (ZuMultiParameter& m : multi_) any = any || m.mode.load(std::memory_order_relaxed) != ZuMultiNormal;
    modesSeen_ = any;
    if (!any) return false;
    ZuScopedLock hold(ZuGlobalParameterLock());
    for (ZuMultiParameter& m : multi_) {
        if (m.mode == ZuMultiNormal) continue;
        if ((m.value.f.current < 0.5) == m.IsSwitchedOn()) m.Toggle();
        if (m.IsSwitching() && !m.IsLearning()) return true;
    }
    return false;
}

void ZuAdapterMultiParameters::Store(const ZuStorageContext& context) {
    ZuGuardedVoid("ZuAudioEffectPluginToAudioPluginAdapter::StoreMultiParameters", [&] {
        ZuXMLItem* parent = context.item->GetOrAddSubItem("MultiParameters");
        for (int32_t k = 0; k < Adapter::kMultiParameterCount; ++k) {
            ZuMultiParameter& m = multi_[k];
            const ZuString name = ZuString::ConcatText("MultiParameter", ZuString::FromInt(k));
            if (context.storing) {
                parent->RemoveSubItems(name);
                if (m.IsWorthStoring()) m.Store(ZuStoreContext{true, new ZuXMLItem(name, parent)});
            } else if (ZuXMLItem* child = parent->FindSubItem(name)) {
                m.Store(ZuStoreContext{false, child});
            } else {
                m.Reset();
            }
        }
    });
}

// ---------------------------------------------------------------------------------------------
// The adapter's side: the automation parameters and their handlers

void ZuAudioEffectPluginToAudioPluginAdapter::CreateMultiParameterParameters() {
    using namespace ZuParameterAdapters;
    for (int32_t n = 0; n < kMultiParameterCount; ++n) {
        ZuMultiParameter& m = multiParameters_[n];
        m.value.name = ZuString::ConcatText("MultiParameter ", ZuString::FromInt(n + 1));
        m.value.flags &= ~static_cast<uint32_t>(ZuPluginParameter::FlagRandomized);
        auto* a = new ParameterFloatT<ParameterBaseCustom>();
        a->Init(this, &m.value);
        a->SetUserValue(1, n);
        a->valueChanged.Connect(this, &ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValue);
        a->changeEvent.Connect(this, &ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterAutomation);
        m.valueAutomation = static_cast<ZuAudioPlugin::AutomationAdapter*>(a);
        AddAutomationAdapter(a);

        // The first target's range and the switch time, then the three further targets'.
        ZuParameterToEdit& first = *m.targets[0];
        for (ZuPluginParameter* r : {&first.value, &first.maxValue, &first.range, &m.switchTime}) {
            r->flags &= ~static_cast<uint32_t>(ZuPluginParameter::FlagRandomized);
            ParameterBaseCustom* c = CreateCustomParameter(*r, m.value.name, kMultiParameterSettingsTag);
            c->SetUserValue(1, n);
            c->changeEvent.Connect(this, &ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterChange);
        }
        for (int32_t k = 0; k < 3; ++k)
            for (ZuPluginParameter* r : {&m.extraValues[k], &m.extraMaxValues[k], &m.extraRanges[k]})
                CreateCustomParameter(*r, m.value.name, kMultiParameterTargetTag);
    }
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterChange(ZuOnNotifyParams*) {
    GetEditorLink().MultiParameterChanged(-1);
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterAutomation(ZuOnNotifyParams* params) {
    auto* a = dynamic_cast<ZuParameterAdapters::ParameterBaseCustom*>(params->sender);
    if (!a) return;
    const intptr_t n = a->GetUserValue();
    if (n >= 0 && n < kMultiParameterCount) GetEditorLink().MultiParameterChanged(static_cast<int32_t>(n));
}

void ZuAudioEffectPluginToAudioPluginAdapter::OnMultiParameterValue(ZuOnNotifyParams* params) {
    auto* a = dynamic_cast<ZuParameterAdapters::ParameterBaseCustom*>(params->sender);
    if (!a) return;
    const intptr_t n = a->GetUserValue();
    if (n < 0 || n >= kMultiParameterCount) return;
    ZuScopedLock hold(GetProcessingLock());
    multiParameters_[n].Apply(false);
}
