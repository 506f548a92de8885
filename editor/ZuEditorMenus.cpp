#include "editor/ZuEditorMenus.h"

#include "core/ZuException.h"
#include "core/ZuScopedLock.h"
#include "gui/control/ZuControl.h"
#include "gui/menus/ZuMenu.h"
#include "gui/trees/ZuStringListBoxWithTreeWindow.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/widgets/ZuContentMeasure.h"

namespace {

constexpr int32_t kModes = 8;
constexpr uint32_t kTextContent = 0x18;

} // namespace

ZuContent ZuEditorMenuRowContent(const ZuString& markup) {
    ZuContent content;
    ZuContentData& data = content.MakePrivate();
    ZuContentSetMarkupOrText(data, markup);
    data.SetBorders(0, 0);
    return content;
}

using Menus = ZuAdapterEditor::EditorMenus;

Menus::EditorMenus(ZuAudioEffectPluginToAudioPluginAdapter* owner, ZuControl* editor) : owner_(owner), editor_(editor) {}

Menus::~EditorMenus() {
    delete modeMenu_;
    for (ZuMenu*& menu : learnMenus_) delete menu;
}

ZuString Menus::ChannelModeCaption(int32_t mode) { return ZuAudioPlugin::GetChannelModeText(2 * kModes + mode); }

void Menus::OpenMenu(ZuMenu* menu, ZuControl* over, ZuControl* anchor) {
    menu->PopupAtControl(anchor ? anchor : over, over, nullptr);
    menu->OpenWindow(over);
    if (menu->GetFlag(ZuControlFlag::NativeWindow)) menu->ShowModalNoWait(over ? over : ZuControl::KeepOwner());
}

void Menus::ShowChannelModeMenu() {
    auto* menu = new ZuMenu(nullptr, ZuString("ChannelModeMenu"));
    delete modeMenu_;
    modeMenu_ = menu;
    for (int32_t mode = 0; mode < kModes; ++mode) {
        ZuString markup("<p><b>");
        markup += ZuMenuItem::EscapeMarkupText(ZuTranslate(ZuAudioPlugin::GetChannelModeText(kModes + mode)));
        markup += "</b><p>";
        markup += ZuMenuItem::EscapeMarkupText(ZuTranslate(ZuAudioPlugin::GetChannelModeText(3 * kModes + mode)));
        auto* item = new ZuMenuItem(ZuEditorMenuRowContent(markup), mode);
        item->ChosenEvent.Connect(this, &Menus::OnChannelModeChosen);
        menu->AddItem(item);
    }
    OpenMenu(menu, editor_, editor_ ? editor_->FindCaptionButtonControl(modeButton_) : nullptr);
}

void Menus::OnChannelModeChosen(ZuOnNotifyParams*) {
    if (!modeMenu_) return;
    const int32_t value = modeMenu_->chosenValue;
    if (value < 0) return;
    ApplyChannelMode(value);
}

void Menus::SetChannelModeFromList(const ZuList<int32_t, 2>& modes, int32_t chosen) {
    for (int32_t i = 0; i < modes.Count(); ++i)
        if (modes[i] == chosen) {
            ApplyChannelMode(i);
            return;
        }
}

void Menus::ApplyChannelMode(int32_t mode) {
    if (!owner_ || mode < 0 || mode >= kModes) return;
    // Blocks are silence until the re-initialisation is done: nobody waits on the audio thread.
    owner_->SuspendAndSettle();
    {
        ZuScopedLock editor(owner_->GetEditorLock());
        ZuScopedLock processing(owner_->GetProcessingLock());
        owner_->SetChannelMode(mode);
        owner_->ResetPassThroughDelay();
    }
    owner_->InitProcessing();
    owner_->Resume();
    UpdateChannelModeButton();
}

void Menus::UpdateChannelModeButton() {
    if (!modeButton_ || !owner_) return;
    const ZuString caption = ChannelModeCaption(owner_->GetChannelMode());
    if (ZuString::Compare(modeButton_->content.GetText(), caption) == 0) return;
    modeButton_->content = ZuContent::FromString(caption, kTextContent);
    if (editor_) editor_->Relayout();
}

int32_t Menus::SelectParameter(ZuAudioPlugin& plugin, ZuControl* parent, int32_t current) {
    ZuStringListBoxWithTreeWindow window(ZuString("ParameterSelector"), ZuTranslate(ZuString("Select parameter")),
                                         ZuTranslate(ZuString("Global")));
    const int32_t count = plugin.GetParameterCount();
    for (int32_t i = 0; i < count; ++i)
        window.AddString(plugin.GetParameterSection(i), ZuString(" - "), plugin.GetParameterNameWithoutSection(i), i);
    window.Update();
    if (current >= 0 && current < count) ZuGuardedVoid("SelectParameter", [&] { window.SelectValue(current); });
    const int32_t result = window.ShowModal(parent);
    return result == 1 ? window.GetSelectedValue() : -1;
}
