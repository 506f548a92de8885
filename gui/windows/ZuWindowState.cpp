// What a window keeps between runs: its place, its size, whether it was maximized, which
// controls were collapsed and the states of chosen children, in one XML file per window.

#include "gui/control/ZuControl.h"

#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/system/ZuFileSystem.h"
#include "core/system/ZuPath.h"
#include "gui/control/ZuStyle.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"
#include "io/ZuStdFileStream.h"
#include "io/xml/ZuXMLItem.h"
#include "module/ZuModule.h"

#include <algorithm>
#include <cstdint>

namespace {

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;
constexpr int32_t kNoPosition = 2147483647;

// The attribute read as a decimal integer; a missing one gives the default.
int64_t ReadNumber(ZuXMLItem* element, const char* name, int64_t byDefault) {
    const ZuString key(name);
    if (!element->HasAttribute(key)) return byDefault;
    return element->GetAttributeOrEmpty(key).ToInteger();
}

int32_t Low32(int64_t v) noexcept { return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(v))); }

} // namespace

ZuString ZuControl::GetStateFileName() {
    ZuScopedAccess access(WindowLock(), R);
    ZuWindows* windows = ZuWindows::Get();
    ZuModule* module = windows ? windows->GetModule() : nullptr;
    // Without the GUI object's module there is no data folder to keep the state in.
    if (!module) ZuRaise(ZuException::Failure, "There is no data folder for the window state.");
    return ZuPath::Join(ZuModule::GetDataPathOf(*module), ZuFormat(ZuString("{0}.winstate"), GetName()));
}

bool ZuControl::SaveStateFile() {
    ZuScopedAccess access(WindowLock(), R);
    try {
        // Nowhere to write: nothing is asked of the tree either.
        const ZuString path = GetStateFileName();
        ZuXMLItem state(ZuString("ControlState"));
        SaveState(&state);
        // Written beside the file and renamed over it: a failed write leaves the old state.
        state.SaveToFile(path, false, ZuString("utf-8"));
        return false;
    } catch (const ZuException&) {
        return true;
    }
}

bool ZuControl::LoadStateFile() {
    ZuScopedAccess access(WindowLock(), W);
    try {
        const ZuString path = GetStateFileName();
        if (!ZuFileSystem::Exists(path)) return true;
        // The whole file is read before anything is applied: a damaged one changes nothing.
        ZuXMLItem state;
        ZuStdFileStream file(path, ZuStdFileStream::ModeRead);
        // An empty file holds no element: nothing to apply.
        if (!state.LoadFromStream(file)) return true;
        file.Close();
        LoadState(&state);
        return false;
    } catch (const ZuException&) {
        return true;
    }
}

bool ZuControl::SaveState(ZuXMLItem* element) {
    ZuScopedAccess access(WindowLock(), R);
    bool wrote = false;
    if (GetFlag(ZuControlFlag::Collapsable)) {
        element->SetAttributeInt(ZuString("collapsed"), GetFlag(ZuControlFlag::Collapsed) ? 1 : 0);
        wrote = true;
    }
    if (IsRoot()) {
        if (GetFlag(ZuControlFlag::SaveWindowPosition)) {
            element->SetAttributeInt(ZuString("windowposx"), posx);
            element->SetAttributeInt(ZuString("windowposy"), posy);
            wrote = true;
        }
        if (GetFlag(ZuControlFlag::SaveWindowSize)) {
            if (IsMaximized()) {
                element->SetAttributeInt(ZuString("maximized"), 1);
            } else {
                element->RemoveAttribute(ZuString("maximized"));
                element->SetAttributeInt(ZuString("windowsizex"), sizex);
                element->SetAttributeInt(ZuString("windowsizey"), sizey);
            }
        }
    }
    if (GetFlag(ZuControlFlag::SaveSubcontrolState)) {
        for (ZuControl* child : children) {
            if (!child->GetFlag(ZuControlFlag::EnableSaveState)) continue;
            const ZuString childName = child->GetName();
            // Children of one name share an element: one that wrote nothing never takes away
            // what another wrote there.
            const bool existed = element->FindSubItem(childName) != nullptr;
            ZuXMLItem* sub = element->GetOrAddSubItem(childName);
            if (child->SaveState(sub)) wrote = true;
            else if (!existed) element->RemoveSubItems(childName);
        }
    }
    return wrote;
}

void ZuControl::LoadState(ZuXMLItem* element) {
    // No state: everything stays as it is.
    if (!element) return;
    ZuScopedAccess access(WindowLock(), W);
    if (GetFlag(ZuControlFlag::Collapsable))
        SetCollapsed(ReadNumber(element, "collapsed", GetFlag(ZuControlFlag::Collapsed) ? 1 : 0) != 0);
    if (IsRoot() && GetFlag(ZuControlFlag::SaveWindowPosition)) RestoreWindowPlace(element);
    if (GetFlag(ZuControlFlag::SaveSubcontrolState))
        for (ZuControl* child : children) {
            if (!child->GetFlag(ZuControlFlag::EnableSaveState)) continue;
            if (ZuXMLItem* sub = element->FindSubItem(child->GetName())) child->LoadState(sub);
        }
}

void ZuControl::RestoreWindowPlace(ZuXMLItem* element) {
    ZuWindowSystem* ws = NativeWindowSystem();
    if (Low32(ReadNumber(element, "maximized", 0)) != 0) {
        Maximize();
        SetFlag(ZuControlFlag::PositionSaved, true);
        return;
    }
    if (Low32(ReadNumber(element, "windowposx", kNoPosition)) == kNoPosition) return;
    // Without a screen there is nothing to fit the rectangle into.
    if (!ws) return;
    int64_t x = Low32(ReadNumber(element, "windowposx", posx));
    int64_t y = Low32(ReadNumber(element, "windowposy", posy));
    const int64_t w = Low32(ReadNumber(element, "windowsizex", sizex));
    const int64_t h = Low32(ReadNumber(element, "windowsizey", sizey));
    int64_t right = x + w - 1, bottom = y + h - 1;
    const ZuPoint corner{static_cast<int32_t>(x), static_cast<int32_t>(y)};
    const ZuRect area = ws->GetWorkArea(&corner);
    const int64_t areaWidth = int64_t{area.x2} - area.x1 + 1, areaHeight = int64_t{area.y2} - area.y1 + 1;
    // Far off the monitor: the state of another screen.
    if (x < -areaWidth || y < -areaHeight || right >= 2 * areaWidth || bottom >= 2 * areaHeight) return;
    if (right > area.x2) {
        x -= right - area.x2;
        right = area.x2;
    }
    if (x < area.x1) {
        right += area.x1 - x;
        x = area.x1;
    }
    if (bottom > area.y2) {
        y -= bottom - area.y2;
        bottom = area.y2;
    }
    if (y < area.y1) {
        bottom += area.y1 - y;
        y = area.y1;
    }
    posx = static_cast<int32_t>(x);
    posy = static_cast<int32_t>(y);
    sizex = static_cast<int32_t>(std::min(right - x + 1, areaWidth));
    sizey = static_cast<int32_t>(std::min(bottom - y + 1, areaHeight));
    if (GetFlag(ZuControlFlag::Collapsed))
        if (ZuStyle* s = GetStyle()) s->GetCollapsedSize(this, collapsedWidth, collapsedHeight);
    const int32_t left = std::max(posx, 0), top = std::max(posy, 0);
    SetWindowRect(ZuRect(left, top, left + GetEffectiveWidth() - 1, top + GetEffectiveHeight() - 1));
    SetFlag(ZuControlFlag::PositionSaved, true);
}
