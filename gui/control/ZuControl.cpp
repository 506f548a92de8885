/*
 * Implements the node from which the window's control tree is built: a control owns its children,
 * layouts and caption buttons, and shares the style, focus and handler list kept by its root.
 * Methods that read or change this state mostly take the window lock, shared or exclusive, and
 * call each other while holding it, so the lock has to allow nesting. Several raw links, such as
 * the tab ring, focus path and collapse group, cross the tree, and the destructor must clear them
 * before the memory goes. The window system and the style can both be absent, so their users test
 * for null.
 */
#include "gui/control/ZuControl.h"

#include "core/ZuEventProcessor.h"
#include "core/ZuException.h"
#include "core/ZuScopedAccess.h"
#include "core/ZuStringList.h"
#include "gui/control/ZuStyle.h"
#include "gui/layouts/ZuLayout.h"
#include "gui/widgets/ZuCaptionButton.h"
#include "gui/windows/ZuWindowSystem.h"
#include "gui/windows/ZuWindows.h"
#include "io/xml/ZuXMLItem.h"

#include <algorithm>
#include <atomic>

namespace {

// Supplies names for controls created without one. It is atomic because the count is shared by all
// windows, which do not share a lock.
std::atomic<int32_t> serialNumber{0};
// Copied into a control's flag when the control is created, so changing it later does not affect
// existing controls.
std::atomic<bool> closeOnDeactivationDefault{false};

constexpr uint32_t R = ZuSynchronizationObject::kShared;
constexpr uint32_t W = ZuSynchronizationObject::kExclusive;

// The flags a new control has set (all others start clear).
constexpr int32_t kDefaultOn[] = {
    ZuControlFlag::Visible,           ZuControlFlag::HelpKey,          ZuControlFlag::Enabled,
    ZuControlFlag::TabStop,           ZuControlFlag::CloseOnEscape,    ZuControlFlag::ResizableX,
    ZuControlFlag::ResizableY,        ZuControlFlag::Movable,          ZuControlFlag::MoveByCaption,
    ZuControlFlag::DetectMinimalSize, ZuControlFlag::AutoSize,         ZuControlFlag::AdaptSize,
    ZuControlFlag::Adapted,           ZuControlFlag::MoveToScreenCentre, ZuControlFlag::AutoSaveState,
    ZuControlFlag::SaveWindowPosition, ZuControlFlag::EnableSaveState, ZuControlFlag::SaveSubcontrolState,
    ZuControlFlag::FitChildren,       ZuControlFlag::ShowsPressed,     ZuControlFlag::GathersHelp,
    ZuControlFlag::LayoutsMeasured,   ZuControlFlag::ChildrenEnabled,  ZuControlFlag::AcceptsInput,
    ZuControlFlag::InHelp,            ZuControlFlag::TextShadow,       ZuControlFlag::SaveWindowSize,
};

// Packs the flag numbers into 32-bit words: the upper part selects the word and the low five bits
// the position. Flag 37, for instance, is bit 5 of word 1.
constexpr uint32_t DefaultWord(int32_t word) {
    uint32_t w = 0;
    for (int32_t f : kDefaultOn)
        if ((f >> 5) == word) w |= 1u << (f & 31);
    return w;
}

} // namespace

// SetDefaults has to run first, as it resets the name, parent and root set below. With a parent
// given, the control joins its children and is deleted by it, so it must be allocated with new.
ZuControl::ZuControl(ZuControl* parentControl, const ZuString& controlName) {
    SetDefaults();
    if (!controlName.IsEmpty()) {
        name = controlName;
    } else {
        name = ZuString::FromInt(serialNumber.fetch_add(1, std::memory_order_relaxed));
    }
    parent = parentControl;
    // The root is copied once and not looked up again, so the parent must already belong to its
    // final window.
    root = parent ? parent->root : this;
    if (parent) parent->children.Append(this);
}

// Overwrites pointers without freeing what they refer to, so it suits only a control under
// construction.
void ZuControl::SetDefaults() {
    name = ZuString("IDNotDefined");
    style = nullptr;
    root = nullptr;
    parent = nullptr;
    tabNext = tabPrevious = nullptr;
    for (int32_t w = 0; w < 3; ++w) flags[w] = DefaultWord(w);
    SetFlag(ZuControlFlag::CloseOnDeactivation, closeOnDeactivationDefault.load(std::memory_order_relaxed));
    posx = posy = sizex = sizey = 0;
    minimalWidth = minimalHeight = 0;
    maximalWidth = maximalHeight = 2147483647;
    minimalClientWidth = minimalClientHeight = 0;
    collapsedWidth = collapsedHeight = 0;
    scrollOffsetX = scrollOffsetY = 0;
    windowOriginX = windowOriginY = 0;
    clientClipRect = clientRect = fullClientRect = visibleRect = ZuRect();
    aspectFactor = 1.0f;
    collapseGroup = nullptr;
    layoutItemData = 0;
    layoutRatioX = layoutRatioY = 100;
    layoutBorderX = layoutBorderY = 0;
    clientControl = nullptr;
    holdingLayout = nullptr;
    layoutPlacement = 1;
    invalidRect = paintRect = ZuRect();
    invalidMark = paintMark = false;
    captionContent = nullptr;
    captionType = ZuCaptionType::None;
    controlType = ZuControlType::Control;
    font = ZuStdFont::Normal;
    captionFlags = 0x0F;
    focusedControl = focusPathChild = nullptr;
    linkedControl = nullptr;
    hoveredChild = captureChild = nullptr;
    modalResult = 0;
    owner = nullptr;
    borderWidth = 6;
    resizeEdges = 0;
    trackingX = trackingY = trackingWidth = trackingHeight = 0;
    lock = nullptr;
}

ZuControl::~ZuControl() {
    // The subtree goes before the control's own parts, all under the window lock.
    ZuERWLock* held = WindowLock();
    // Taken by hand and not through ZuScopedAccess, because a root deletes its own lock at the end
    // and has to release it just before that.
    if (held) held->Acquire(W, -1);
    ZuWindowSystem* ws = ZuGetWindowSystem();
    // Set before the children go: their destructors read it and leave the child list alone, which
    // the index loop below depends on.
    destroying = true;

    if (IsRoot()) {
        // Works on a copy with the original list already emptied, because a closing window may
        // want to change that list. Clearing each owner also keeps those windows from reaching
        // back into this one.
        ZuList<ZuControl*, 2> closing(ownedWindows);
        ownedWindows.RemoveAll();
        for (ZuControl* window : closing) {
            window->owner = nullptr;
            window->CloseRequest();
        }
    }

    delete captionContent;
    captionContent = nullptr;

    KillTimer();
    // Nothing still queued may name this control once it is gone.
    if (ws) ws->ForgetControl(this);

    if (IsRoot() && GetFlag(ZuControlFlag::NativeWindow) && ws && ws->IsWindowVisible(this)) Close();

    // The layout that places this control belongs to another control and may live on, so it must
    // drop its pointer now.
    if (holdingLayout) holdingLayout->Detach(this);
    DeleteLayouts();
    ReleaseOwnStyleData();
    RemoveCaptionButtons();

    // In order, without each child taking itself out of the list (which made closing a window
    // of many controls quadratic).
    for (int32_t i = 0; i < children.Count(); ++i) delete children[i];
    children.RemoveAll();
    // The children skipped clearing links into the window as it goes.
    if (IsRoot()) linkedControl = nullptr;

    if (parent) {
        // A parent that is still in use must lose the entry here; otherwise its list would keep a
        // deleted child.
        if (!parent->destroying) {
            int32_t i = parent->children.Find(this);
            if (i >= 0) parent->children.RemoveAt(i);
        }
        // Needs parent and root intact, because it follows both to find the pointers that still
        // name this control.
        ForgetSubtree();
    }

    if (IsRoot()) {
        bool native = GetFlag(ZuControlFlag::NativeWindow);
        if (native) {
            // The window leaves the list of windows before its native window is destroyed, so it
            // can no longer be found there in between.
            if (ZuWindows* windows = ZuWindows::Get()) windows->RemoveWindow(this);
        }
        if (owner) {
            int32_t i = owner->ownedWindows.Find(this);
            if (i >= 0) owner->ownedWindows.RemoveAt(i);
            owner = nullptr;
        }
        if (native && ws) ws->DestroyNativeWindow(this);
    }

    if (held) held->Release(W);
    delete lock;
    lock = nullptr;
}

void ZuControl::ForgetSubtree() {
    // Only pointers to this control are left: its children have already gone the same way.
    if (root && root != this && root->focusedControl == this) root->focusedControl = nullptr;
    // Each ancestor keeps its own set of child pointers, so the whole chain is checked and not
    // just the direct parent.
    for (ZuControl* a = parent; a; a = a->parent) {
        if (a->focusPathChild == this) a->focusPathChild = nullptr;
        if (a->hoveredChild == this) a->hoveredChild = nullptr;
        if (a->captureChild == this) a->captureChild = nullptr;
        if (a->clientControl == this) a->clientControl = nullptr;
    }
    if (root && root != this) {
        // RegisterWindowHandler does not check for duplicates, so one control may be listed
        // several times and the search repeats until none is left.
        int32_t i;
        while ((i = root->windowHandlers.Find(this)) >= 0) root->windowHandlers.RemoveAt(i);
    }
    // Controls that this one followed; when the whole window goes, none stays to hold a link,
    // and walking the tree for each of its controls would make closing it quadratic.
    if (root && root != this && !root->destroying) {
        // Uses a list as a stack instead of recursion, so a deep tree does not use up the call
        // stack.
        ZuList<ZuControl*, 2> pending;
        pending.Append(root);
        while (!pending.IsEmpty()) {
            ZuControl* c = pending[pending.Count() - 1];
            pending.RemoveAt(pending.Count() - 1);
            if (c->linkedControl == this) c->linkedControl = nullptr;
            // A control being destroyed still lists the children it has deleted.
            if (c->destroying) continue;
            for (ZuControl* child : c->children) pending.Append(child);
        }
    }
    // Leave the tab ring and the collapse group with their neighbours linked to each other.
    if (tabPrevious && tabPrevious != this && tabPrevious->tabNext == this)
        tabPrevious->tabNext = tabNext != this ? tabNext : tabPrevious;
    // The same join in the other direction. In a ring of A and B, deleting B leaves A linked to
    // itself both ways. The tests against this cover a control that was alone in its ring.
    if (tabNext && tabNext != this && tabNext->tabPrevious == this)
        tabNext->tabPrevious = tabPrevious != this ? tabPrevious : tabNext;
    tabNext = tabPrevious = nullptr;
    if (collapseGroup && collapseGroup != this) {
        // The group is linked in one direction only, so the predecessor is found by walking round
        // until a member points at this control.
        ZuControl* p = collapseGroup;
        while (p->collapseGroup && p->collapseGroup != this) p = p->collapseGroup;
        // In a group A, B, C, removing B makes A point at C. In a pair, the survivor would end up
        // pointing at itself, so it gets null and no longer counts as grouped.
        if (p->collapseGroup == this) p->collapseGroup = collapseGroup != p ? collapseGroup : nullptr;
    }
    collapseGroup = nullptr;
}

// Looks at this control's own flag, not the root's. Code that may run on a child therefore asks
// root for it.
ZuWindowSystem* ZuControl::NativeWindowSystem() const noexcept {
    return GetFlag(ZuControlFlag::NativeWindow) ? ZuGetWindowSystem() : nullptr;
}

// A control contains itself, and null is contained in nothing.
bool ZuControl::Contains(const ZuControl* c) const noexcept {
    for (; c; c = c->parent)
        if (c == this) return true;
    return false;
}

void ZuControl::SetCloseOnDeactivationDefault(bool on) noexcept { closeOnDeactivationDefault.store(on); }
bool ZuControl::GetCloseOnDeactivationDefault() noexcept { return closeOnDeactivationDefault.load(); }
int32_t ZuControl::PeekSerialNumber() noexcept { return serialNumber.load(); }

// --- Virtual operations -------------------------------------------------------------------

void ZuControl::GetContentSize(int32_t& width, int32_t& height) { width = height = 0; }

void ZuControl::GetPreferredSize(int32_t& width, int32_t& height) {
    width = height = 0;
    GetContentSize(width, height);
}

void ZuControl::AdjustClientArea(ZuRect&, ZuRect&) {}

void ZuControl::OnNativeResize(int32_t, int32_t, int32_t, int32_t) {}

// Without a style the result is a default-constructed colour, so the caller's variable is always
// set.
ZuColor& ZuControl::GetStateColor(ZuColor& out, int32_t index) {
    ZuStyle* s = GetStyle();
    if (!s) {
        out = ZuColor{};
        return out;
    }
    uint8_t state = 0;
    return s->GetStateColor(out, index, this, GetDrawState(state));
}

// Focus is compared with the root's single focused control, so ancestors of that control do not
// count as focused. The pressed bit needs both the button state and the control's consent through
// ShowsPressed.
uint8_t& ZuControl::GetDrawState(uint8_t& bits) {
    ZuScopedAccess access(WindowLock(), R);
    bits = 0;
    if (IsEnabled()) bits |= ZuDrawState::Enabled;
    if (root->focusedControl == this) bits |= ZuDrawState::Focused;
    if (GetFlag(ZuControlFlag::Hovered)) bits |= ZuDrawState::Highlighted;
    if (GetFlag(ZuControlFlag::LeftPressed) && GetFlag(ZuControlFlag::ShowsPressed)) bits |= ZuDrawState::Pressed;
    return bits;
}

void ZuControl::GetHelp(ZuXMLItem* help) {
    if (help && !helpText.IsEmpty()) help->SetAttribute(ZuString("info"), helpText);
}

bool ZuControl::HasOwnHelp() { return false; }

// Climbs to the root but passes the control argument on unchanged, so the window manager still
// learns which control the help is for.
void ZuControl::ShowHelp(int32_t mode, ZuControl* control) {
    if (!IsRoot()) {
        root->ShowHelp(mode, control);
        return;
    }
    if (ZuWindows* windows = ZuWindows::Get()) windows->ShowHelp(mode, control);
}

// Hands the event to the global event processor, unlike FireChange, which sends it directly.
bool ZuControl::PostChange() {
    return changeEvent.Post(&ZuEventProcessor::Global(), static_cast<ZuObject*>(this));
}

bool ZuControl::FireChange() { return changeEvent.Send(ZuOnNotifyParams{nullptr, this}); }

void ZuControl::OnCollapsedChanged() {}

void ZuControl::FireNotify() {
    notifyHandlers.Fire(ZuOnNotifyParams{nullptr, this});
    notifyEvent.Send(ZuOnNotifyParams{nullptr, this});
}

// An unhandled drop moves up to the parent, so one override high in the tree can serve everything
// below it. The root reports false.
bool ZuControl::OnDropFiles(const ZuStringList& files) { return parent ? parent->OnDropFiles(files) : false; }

void ZuControl::OnTimer() { Redraw(); }

// --- Identity and tree --------------------------------------------------------------------

ZuString ZuControl::GetPathName(int32_t cut) const {
    // Built from the leaf upwards by putting each ancestor's name in front. Depth inside Panel
    // inside Main gives "Main_Panel_Depth"; a cut of 3 shortens each part and gives "Mai_Pan_Dep".
    // A negative cut keeps the names whole, and empty names are left out.
    ZuString text;
    for (const ZuControl* c = this; c; c = c->parent) {
        if (c->name.IsEmpty()) continue;
        ZuString part = (cut >= 0 && c->name.Length() > cut) ? c->name.Left(cut) : c->name;
        if (!text.IsEmpty()) {
            part += "_";
            part += text;
        }
        text = part;
    }
    return text;
}

// The point is in window coordinates and becomes relative to the control before the style judges
// it. Without a style nothing can be hit.
bool ZuControl::HitTest(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    ZuStyle* s = GetStyle();
    return s && s->HitTest(this, x - windowOriginX, y - windowOriginY);
}

// Where visible children overlap, the one earlier in the list wins.
ZuControl* ZuControl::ChildAt(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    for (ZuControl* child : children)
        if (child->GetFlag(ZuControlFlag::Visible) && child->HitTest(x, y)) return child;
    return nullptr;
}

// Does not test this control itself, so it returns this even for a point outside it.
ZuControl* ZuControl::DeepestChildAt(int32_t x, int32_t y) {
    ZuScopedAccess access(WindowLock(), R);
    ZuControl* c = this;
    while (ZuControl* child = c->ChildAt(x, y)) c = child;
    return c;
}

void ZuControl::LinkTabOrder() {
    ZuScopedAccess access(WindowLock(), W);
    // Depth-first pre-order, closed into a ring.
    ZuList<ZuControl*, 2> order;
    ZuList<ZuControl*, 2> pending;
    pending.Append(this);
    while (!pending.IsEmpty()) {
        ZuControl* c = pending[pending.Count() - 1];
        pending.RemoveAt(pending.Count() - 1);
        order.Append(c);
        // Children are pushed last to first so that they are popped in their listed order. A with
        // children B and C, where B holds D, gives A, B, D, C.
        for (int32_t i = c->children.Count() - 1; i >= 0; --i) pending.Append(c->children[i]);
    }
    const int32_t n = order.Count();
    // The order holds at least this control, so n is never 0, and a lone control becomes its own
    // neighbour. With n = 3, item 0 gets item 2 as its predecessor. The ring covers only this
    // subtree, so call it on the root to link a whole window.
    for (int32_t i = 0; i < n; ++i) {
        order[i]->tabNext = order[(i + 1) % n];
        order[i]->tabPrevious = order[(i + n - 1) % n];
    }
}

// With from at 0 or below every child goes, whatever its flags. With a positive from, the children
// before that index stay, and so do later ones marked Kept. The result tells whether the focused
// control was among those deleted, so the caller can choose a new one.
bool ZuControl::DeleteChildren(int32_t from) {
    ZuScopedAccess outer(WindowLock(), W);
    ZuScopedAccess inner(WindowLock(), W);
    if (clientControl) {
        clientControl->SetFlag(ZuControlFlag::InLayout, true);
        clientControl = nullptr;
    }
    DeleteLayouts();
    // Out of the ring with the neighbours joined, so no one keeps a link to a dead child.
    if (tabPrevious && tabPrevious != this && tabPrevious->tabNext == this)
        tabPrevious->tabNext = tabNext != this ? tabNext : tabPrevious;
    if (tabNext && tabNext != this && tabNext->tabPrevious == this)
        tabNext->tabPrevious = tabPrevious != this ? tabPrevious : tabNext;
    tabNext = tabPrevious = nullptr;

    bool focusDeleted = false;
    // Empties the child's own subtree first, so that a focus held deeper down is reported through
    // the nested result.
    auto deleteChild = [&](ZuControl* child) {
        if (child->DeleteChildren(0)) focusDeleted = true;
        // Has to be checked before the delete, because the child's destructor clears the root's
        // focus pointer and the answer would be lost.
        if (root->focusedControl == child) focusDeleted = true;
        if (captureChild == child && !child->captureChild) {
            captureChild = nullptr;
            if (ZuWindowSystem* ws = root->NativeWindowSystem()) ws->SetMouseCapture(root, false);
        }
        delete child;
    };
    if (from <= 0) {
        ReleaseOwnStyleData();
        while (!children.IsEmpty()) deleteChild(children[0]);
    } else {
        int32_t i = from;
        // The index stays put after a deletion, because the child's destructor removes its list
        // entry and the next child moves into the place. With from = 1 and children A, B and a
        // Kept C, B goes, C moves to index 1 and the loop ends. This relies on destroying being
        // clear in this control, as children otherwise leave the list untouched.
        while (i < children.Count()) {
            ZuControl* child = children[i];
            if (child->GetFlag(ZuControlFlag::Kept)) ++i;
            else deleteChild(child);
        }
    }
    if (focusDeleted) root->focusedControl = nullptr;
    scrollOffsetX = scrollOffsetY = 0;
    hoveredChild = captureChild = nullptr;
    focusedControl = focusPathChild = nullptr;
    windowHandlers.RemoveAll();
    return focusDeleted;
}

// With keep set, the children survive and only their arrangement and this control's style data go,
// so no focus can be lost and the result is false.
bool ZuControl::ClearLayoutAndStyle(bool keep) {
    ZuScopedAccess access(WindowLock(), W);
    if (!keep) return DeleteChildren(0);
    if (clientControl) {
        clientControl->SetFlag(ZuControlFlag::InLayout, true);
        clientControl = nullptr;
    }
    DeleteLayouts();
    ReleaseOwnStyleData();
    return false;
}

void ZuControl::SetClientControl(ZuControl* control) {
    ZuScopedAccess access(WindowLock(), W);
    if (control == clientControl) return;
    if (clientControl) clientControl->SetFlag(ZuControlFlag::InLayout, true);
    if (control) control->SetFlag(ZuControlFlag::InLayout, true);
    clientControl = control;
}

void ZuControl::RegisterWindowHandler() {
    ZuScopedAccess access(WindowLock(), W);
    root->windowHandlers.Append(this);
}

// Any control of the owning window may be passed, since its root is what gets stored. The old
// owner's list is left before the new one is joined, so a window is never listed under two owners.
// Null makes the window independent.
void ZuControl::SetOwner(ZuControl* window) {
    ZuScopedAccess access(WindowLock(), W);
    ZuControl* newOwner = window ? window->root : nullptr;
    if (newOwner == owner) return;
    if (owner) {
        int32_t i = owner->ownedWindows.Find(this);
        if (i >= 0) owner->ownedWindows.RemoveAt(i);
    }
    owner = newOwner;
    if (newOwner) newOwner->ownedWindows.Append(this);
    // Does nothing for a null owner, so a window that loses its owner keeps the style it had.
    UseStyleOf(newOwner);
    if (ZuWindowSystem* ws = NativeWindowSystem())
        ws->SetParentWindow(this, newOwner, GetFlag(ZuControlFlag::AttachToOwner));
}

// Each layout leaves the list before it is deleted, so nothing that runs during the deletion finds
// a dying layout there.
void ZuControl::DeleteLayouts() {
    ZuScopedAccess access(WindowLock(), W);
    while (!layouts.IsEmpty()) {
        ZuLayout* layout = layouts[layouts.Count() - 1];
        layouts.RemoveAt(layouts.Count() - 1);
        delete layout;
    }
}

void ZuControl::RemoveCaptionButtons() {
    ZuScopedAccess access(WindowLock(), W);
    while (!captionButtons.IsEmpty()) {
        ZuCaptionButton* button = captionButtons[0];
        captionButtons.RemoveAt(0);
        delete button;
    }
}

// The control takes ownership and later deletes the layout in DeleteLayouts, so it must come from
// new.
void ZuControl::AddLayout(ZuLayout* layout) {
    ZuScopedAccess access(WindowLock(), W);
    layouts.Append(layout);
}

// Ownership passes to the control here as well; RemoveCaptionButtons deletes the button.
void ZuControl::AddCaptionButton(ZuCaptionButton* button) {
    ZuScopedAccess access(WindowLock(), W);
    captionButtons.Append(button);
}

bool ZuControl::IsEnabled() {
    ZuScopedAccess access(WindowLock(), R);
    const ZuControl* c = this;
    if (!c->GetFlag(ZuControlFlag::Enabled)) return false;
    // Moves c and its parent p up together, since each step depends on both. A FramePart child
    // ignores its parent's ChildrenEnabled and so stays usable while the contents are off, but a
    // cleared Enabled on any ancestor still disables it.
    for (const ZuControl* p = c->parent; p; c = p, p = p->parent) {
        if (!c->GetFlag(ZuControlFlag::FramePart) && !p->GetFlag(ZuControlFlag::ChildrenEnabled)) return false;
        if (!p->GetFlag(ZuControlFlag::Enabled)) return false;
    }
    return true;
}

// --- Style --------------------------------------------------------------------------------

ZuStyle* ZuControl::GetStyle() const {
    if (root && root->style) return root->style;
    ZuWindows* windows = ZuWindows::Get();
    return windows ? windows->GetDefaultStyle() : nullptr;
}

// Covers this control alone; ReleaseStyleData is the one that descends. The flag is cleared before
// the style is looked up, so it is right even when there is no style.
void ZuControl::ReleaseOwnStyleData() {
    SetFlag(ZuControlFlag::StyleDataReady, false);
    ZuStyle* s = GetStyle();
    if (!s) return;
    if (ZuRenderer* renderer = s->GetRenderer()) renderer->ReleaseBackBuffer(this);
    s->ReleaseControl(this);
}

void ZuControl::ReleaseStyleData() {
    ZuScopedAccess access(WindowLock(), W);
    // A clear flag also ends the descent, which rests on no child holding style data while its
    // parent holds none.
    if (!GetFlag(ZuControlFlag::StyleDataReady)) return;
    ReleaseOwnStyleData();
    for (ZuControl* child : children) child->ReleaseStyleData();
}

void ZuControl::SetStyle(ZuStyle* newStyle) {
    ZuScopedAccess access(WindowLock(), W);
    if (newStyle == GetStyle()) return;
    // Must come before the assignment, because the release finds the style that holds the data
    // through GetStyle, which would already return the new one.
    ReleaseStyleData();
    style = newStyle;
    if (GetStyle()) InvalidateMinimalSize();
}

void ZuControl::UseStyleOf(ZuControl* other) {
    ZuScopedAccess access(WindowLock(), W);
    // Compares the pointers stored in the two roots, so two windows that both use the default
    // style count as equal and nothing is rebuilt.
    if (!other || other->root->style == root->style) return;
    ReleaseStyleData();
    style = other->root->style;
    if (GetStyle()) InvalidateMinimalSize();
}

// --- Caption, type, font, help ------------------------------------------------------------

void ZuControl::SetCaption(const ZuString& text, int32_t type) {
    ZuScopedAccess access(WindowLock(), W);
    // Content set through SetCaptionContent takes precedence over the text, so it is dropped even
    // when text and type turn out unchanged.
    delete captionContent;
    captionContent = nullptr;
    if (type == captionType && text == captionText) return;
    captionText = text;
    captionType = type;
    if (IsRoot()) {
        if (ZuWindowSystem* ws = NativeWindowSystem()) ws->SetTitle(this);
    }
    Relayout();
}

void ZuControl::SetCaptionType(int32_t type) {
    ZuScopedAccess access(WindowLock(), W);
    captionType = type;
    Relayout();
}

void ZuControl::SetCaptionFlags(uint8_t value) {
    ZuScopedAccess access(WindowLock(), W);
    if (value == captionFlags) return;
    captionFlags = value;
    Relayout();
}

void ZuControl::SetCaptionContent(const ZuContent& content) {
    ZuScopedAccess access(WindowLock(), W);
    // Copied before the old content is deleted, so the argument may refer to the content this
    // control already holds.
    ZuContent* kept = new ZuContent(content);
    delete captionContent;
    captionContent = kept;
}

ZuContent ZuControl::GetCaptionContent() {
    ZuScopedAccess access(WindowLock(), R);
    return captionContent ? *captionContent : ZuContent::FromString(captionText, 0);
}

ZuString ZuControl::GetCaption() {
    ZuScopedAccess access(WindowLock(), R);
    return captionText;
}

void ZuControl::SetControlType(int32_t type) {
    ZuScopedAccess access(WindowLock(), W);
    controlType = type;
    Invalidate();
}

void ZuControl::SetFont(int32_t value) {
    ZuScopedAccess access(WindowLock(), W);
    font = value;
    Invalidate();
}

void ZuControl::SetHelp(const ZuString& text) {
    ZuScopedAccess access(WindowLock(), W);
    helpText = text;
}

// --- Timers -------------------------------------------------------------------------------

void ZuControl::SetTimer(int32_t milliseconds) {
    ZuScopedAccess access(WindowLock(), W);
    SetFlag(ZuControlFlag::TimerRunning, true);
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) ws->SetControlTimer(this, milliseconds);
}

// Uses an interval of 0 to stop the timer. The flag makes repeated calls harmless and spares
// controls that never had a timer a call to the window system when they are destroyed.
void ZuControl::KillTimer() {
    ZuScopedAccess access(WindowLock(), W);
    if (!GetFlag(ZuControlFlag::TimerRunning)) return;
    SetFlag(ZuControlFlag::TimerRunning, false);
    if (ZuWindowSystem* ws = ZuGetWindowSystem()) ws->SetControlTimer(this, 0);
}

// --- Focus ---------------------------------------------------------------------------------

bool ZuControl::IsShowing() const {
    for (const ZuControl* c = this; c; c = c->parent)
        if (!c->GetFlag(ZuControlFlag::Visible)) return false;
    // A collapsed size replaces the normal one only where it is not 0. With sizey 200 and
    // collapsedHeight 20 the height counts as 20; with collapsedHeight 0 it stays 200.
    const bool collapsed = GetFlag(ZuControlFlag::Collapsed);
    const int32_t w = collapsed && collapsedWidth ? collapsedWidth : sizex;
    const int32_t h = collapsed && collapsedHeight ? collapsedHeight : sizey;
    return w > 0 && h > 0;
}

bool ZuControl::CanFocus() {
    ZuScopedAccess access(WindowLock(), R);
    if (!GetFlag(ZuControlFlag::TabStop) || !GetFlag(ZuControlFlag::AcceptsInput) || !IsEnabled()) return false;
    if (IsShowing()) return true;
    // Until the window is on the screen every control passes the visibility test.
    ZuWindowSystem* ws = root->NativeWindowSystem();
    // Lets the focus be chosen while a window is still being built. Without a native window the
    // answer is true as well.
    return !(ws && ws->IsWindowVisible(root));
}

bool ZuControl::HasFocus() {
    ZuScopedAccess access(WindowLock(), R);
    return root->focusedControl == this;
}

bool ZuControl::IsOnFocusPath() {
    ZuScopedAccess access(WindowLock(), R);
    if (!root->focusedControl) return false;
    if (root->focusedControl == this) return true;
    // Old branches keep their focusPathChild after the focus has moved elsewhere, so a set pointer
    // alone proves nothing. The links have to be unbroken up to the root, where the branch now in
    // use was recorded.
    for (const ZuControl* c = this; c->parent; c = c->parent)
        if (c->parent->focusPathChild != c) return false;
    return focusPathChild != nullptr;
}

// Walks the ring made by LinkTabOrder, and an unlinked control ends the loop at null. If nothing
// else can take the focus the result is this control, never null, even when it cannot take the
// focus itself.
ZuControl* ZuControl::NextTabStop() {
    ZuScopedAccess access(WindowLock(), R);
    for (ZuControl* c = tabNext; c && c != this; c = c->tabNext)
        if (c->CanFocus()) return c;
    return this;
}

ZuControl* ZuControl::PreviousTabStop() {
    ZuScopedAccess access(WindowLock(), R);
    for (ZuControl* c = tabPrevious; c && c != this; c = c->tabPrevious)
        if (c->CanFocus()) return c;
    return this;
}

void ZuControl::SetFocus() {
    ZuScopedAccess access(WindowLock(), W);
    // A root is activated even when the focus then stays where it is, so this comes before the
    // early return.
    if (IsRoot()) Activate();
    if (root->focusedControl == this || !CanFocus()) return;
    ZuControl* previous = root->focusedControl;
    // Focus and path are complete before any event goes out, so the handler for the lost focus
    // already sees the new owner. The path is cut off below this control, as an earlier focus may
    // have left a deeper link.
    root->focusedControl = this;
    focusPathChild = nullptr;
    for (ZuControl* c = this; c->parent; c = c->parent) c->parent->focusPathChild = c;
    if (previous) {
        ZuSystemEvent lost;
        lost.kind = ZuSystemEvent::FocusLost;
        lost.modifiers = 0;
        previous->DispatchEvent(lost);
    }
    ZuSystemEvent gained;
    gained.kind = ZuSystemEvent::FocusGained;
    gained.modifiers = 0;
    DispatchEvent(gained);
}

void ZuControl::FocusNext() {
    ZuScopedAccess access(WindowLock(), W);
    if (ZuControl* next = NextTabStop()) next->SetFocus();
}

void ZuControl::FocusPrevious() {
    ZuScopedAccess access(WindowLock(), W);
    if (ZuControl* previous = PreviousTabStop()) previous->SetFocus();
}

// --- Window-system forwarders -------------------------------------------------------------

void ZuControl::AttachToHostWindow(ZuNativeHandle host) {
    ZuScopedAccess access(WindowLock(), W);
    ZuWindowSystem* ws = root->NativeWindowSystem();
    if (!ws) return;
    ws->EmbedInWindow(root, host, 0);
    // The flag follows the handle, so passing 0 marks the window as no longer embedded. The whole
    // window is meant, even when the call is made on a child.
    root->SetFlag(ZuControlFlag::Embedded, host != 0);
}

// The messages are handled while this thread holds the window lock exclusively. Without a native
// window there is nothing to pump and the result is 0.
int32_t ZuControl::ProcessMessages() {
    ZuScopedAccess access(WindowLock(), W);
    ZuWindowSystem* ws = root->NativeWindowSystem();
    return ws ? ws->PumpMessages(root) : 0;
}

bool ZuControl::IsMaximized() {
    ZuScopedAccess access(WindowLock(), R);
    ZuWindowSystem* ws = root->NativeWindowSystem();
    return ws && ws->IsMaximized(root);
}

ZuRect ZuControl::GetWorkArea(ZuControl* control) {
    ZuWindowSystem* ws = ZuGetWindowSystem();
    if (!ws) return ZuRect();
    if (!control) return ws->GetWorkArea(nullptr);
    ZuScopedAccess access(control->WindowLock(), R);
    const ZuControl* top = control->root;
    // Adds the window's position, the control's offset inside it and half its size. A window at
    // 100, an offset of 50 and a width of 200 give x = 250. The work area is thus looked up for
    // the middle of the control, not for a corner that may lie on another screen.
    ZuPoint centre{top->posx + control->windowOriginX + control->sizex / 2,
                   top->posy + control->windowOriginY + control->sizey / 2};
    return ws->GetWorkArea(&centre);
}
