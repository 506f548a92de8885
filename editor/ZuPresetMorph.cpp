#include "editor/ZuPresetMorph.h"

#include "core/content/ZuContent.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "editor/ZuABCDEditor.h"

namespace {

constexpr uint32_t kQuestionText = 24;

ZuControl* OwnerOf(ZuObject* sender) { return dynamic_cast<ZuControl*>(sender); }

int32_t RunMorphWindow(ZuQuillstoneAudioEffectPlugin& plugin, ZuObject* sender) {
    ZuControl* owner = OwnerOf(sender);
    ZuQuillstoneAudioEffectPlugin::ABCDEditor window(owner, &plugin);
    return window.ShowModal(owner);
}

bool AskMorphQuestion(const ZuString& text, ZuObject* sender) {
    return ZuMessageDialogWindow::AskQuestion(ZuContent::FromString(text, kQuestionText), OwnerOf(sender), true);
}

} // namespace

void ZuInstallPresetMorph() noexcept {
    ZuQuillstoneAudioEffectPlugin::MorphSeam seam;
    seam.runWindow = &RunMorphWindow;
    seam.askQuestion = &AskMorphQuestion;
    ZuQuillstoneAudioEffectPlugin::SetMorphSeam(seam);
}
