/*
 * Builds the limiter's part of the editor window and ties it to the running effect.
 * BriscaCreateLimiterEditorContents picks the outer control, installs a BriscaLimiterMeters
 * container as its client and fills it with meters. The container also receives the click of the
 * Settings button, which sits on the Advanced group's own panel, so it has to exist before that
 * button is made. On destruction it unbinds the meters from the effect.
 */
#include "editions/limiter/editor/BriscaLimiterPanels.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "core/content/ZuContent.h"
#include "dynamics/editor/BriscaEditorWindows.h"
#include "graphs/gui/ZuStaticAxis.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/layouts/ZuLayoutSide.h"
#include "gui/widgets/ZuCaptionButton.h"

namespace {

using Effect = BriscaAudioEffectPlugin;

constexpr uint32_t kTextContent = 0x18;

const char* const kSettingsHelp = "<name>Settings button</name> shows additional dynamics detector settings.";

} // namespace

// Keeps only a reference, which the destructor still uses, so the effect must outlive this
// container. The meters are added afterwards by BriscaBuildMeters.
BriscaLimiterMeters::BriscaLimiterMeters(ZuControl* parent, BriscaAudioEffectPlugin& effect)
    : ZuContainer(parent, ZuString("meters")), effect_(effect) {}

// The bars are still children here: the audio thread and the refresh lose them first.
BriscaLimiterMeters::~BriscaLimiterMeters() { BriscaUnbindMeters(effect_, this, outputMeters); }

void BriscaLimiterMeters::OnAdvancedSettings(ZuOnItemParams<ZuCaptionButton*>*) {
    ZuGuardedVoid("BriscaAudioEffectPlugin::OpenAdvancedSettings", [&] { BriscaOpenAdvancedSettings(effect_, this); });
}

// The "Settings" caption button of the "Advanced" group's panel, when that panel exists.
static void CreateSettingsButton(BriscaAudioEffectPlugin& effect, BriscaLimiterMeters* meters) {
    // The record's control is stored untyped and is null while the group has no panel; then no
    // button is made.
    if (auto* advanced = static_cast<ZuControl*>(effect.Record(Effect::AdvancedGroup).control)) {
        auto* settings = new ZuCaptionButton();
        settings->name = ZuString("Settings");
        settings->content = ZuContent::FromString(ZuTranslate(ZuString("Settings")), kTextContent);
        settings->helpText = ZuTranslate(ZuString(kSettingsHelp));
        settings->itemEvent.Connect(meters, &BriscaLimiterMeters::OnAdvancedSettings);
        advanced->AddCaptionButton(settings);
    }
}

// Here parts is read as an array of at least two control pointers, either of which may be null.
void BriscaCreateLimiterEditorContents(BriscaAudioEffectPlugin& effect, void* parts) {
    if (!parts) return;
    ZuControl* const* record = static_cast<ZuControl* const*>(parts);
    // The second control is preferred and the first is the fallback; with neither there is nothing
    // to build into.
    ZuControl* outer = record[1] ? record[1] : record[0];
    if (!outer) return;
    outer->minimalClientWidth = 200;

    auto* meters = new BriscaLimiterMeters(outer, effect);
    outer->SetClientControl(meters);

    CreateSettingsButton(effect, meters);

    BriscaBuildMeters(effect, meters, meters->outputMeters, meters->gainReductionMeters);
    // Comes last, once the meters exist, so the update finds them in place.
    effect.ProcessUpdate();
    effect.PrepareProcessing();
}
