/*
 * Builds the popup in its constructor alone: the base window is made first, then its flags,
 * caption and control type are set under one exclusive hold of the window lock.
 */
#include "gui/menus/ZuWindowMenu.h"

#include "core/ZuScopedAccess.h"
#include "gui/control/ZuControlTypes.h"

ZuWindowMenu::ZuWindowMenu(ZuControl* owner, const ZuString& name) : ZuWindow(owner, name, ZuString(), false) {
    ZuScopedAccess access(WindowLock(), ZuSynchronizationObject::kExclusive);
    SetFlag(ZuControlFlag::MoveToScreenCentre, false);
    SetFlag(ZuControlFlag::AutoSaveState, false);
    SetFlag(ZuControlFlag::MouseWhileInactive, true);
    SetFlag(ZuControlFlag::CloseOnDeactivation, true);
    SetCaptionFlags(1);
    SetControlType(ZuControlType::Menu);
    SetCaptionType(ZuCaptionType::None);
}
