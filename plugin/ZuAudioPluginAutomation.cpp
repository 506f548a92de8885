/*
 * Gives adapters their default behaviour: empty editor hooks, randomising over local indices, and
 * sending current values under host indices, with both loops run inside ZuGuardedVoid.
 */
#include "plugin/ZuAudioPluginAutomation.h"

#include "core/ZuException.h"
#include "plugin/ZuPluginRandom.h"
#include "plugin/host/ZuAudioPlugin.h"

#include <algorithm>

ZuAudioPluginAutomationAdapter::~ZuAudioPluginAutomationAdapter() = default;

void ZuAudioPluginAutomationAdapter::ConnectEditor() {}
void ZuAudioPluginAutomationAdapter::UpdateEditor() {}
bool ZuAudioPluginAutomationAdapter::IsRandomizable() { return true; }

void ZuAudioPluginAutomationAdapter::Randomize(double amount) {
    ZuGuardedVoid("ZuAudioPlugin::AutomationAdapter::Randomize", [&] {
        if (!IsRandomizable()) return;
        for (int32_t i = 0; i < parameterCount; ++i) {
            double r = ZuPluginRandom::Draw();
            if (amount < 1) {
                // Centres the draw on zero, scales it to plus or minus amount and clamps: value
                // 0.9, amount 0.2 and draw 0.8 give 0.9 + 0.12 = 1.02, stored as 1.
                double v = std::clamp(GetParameter(i) + (r - 0.5) * 2 * amount, 0.0, 1.0);
                SetParameter(i, v, true);
            } else {
                SetParameter(i, r, true);
            }
        }
    });
}

void ZuAudioPluginAutomationAdapter::SendAllAutomation() {
    ZuGuardedVoid("ZuAudioPlugin::AutomationAdapter::SendAllAutomation", [&] {
        if (!plugin) return;
        for (int32_t i = 0; i < parameterCount; ++i) {
            // Local index 2 of an adapter starting at host index 10 is host index 12.
            const int32_t index = firstHostIndex + i;
            plugin->SendAutomation(index, plugin->GetParameter(index));
        }
    });
}
