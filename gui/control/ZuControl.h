#pragma once

#include "core/ZuAttachments.h"
#include "core/ZuERWLock.h"
#include "core/ZuEvent.h"
#include "core/ZuEventTarget.h"
#include "core/ZuList.h"
#include "core/ZuLock.h"
#include "core/ZuString.h"
#include "core/content/ZuContent.h"
#include "graphics/ZuColor.h"
#include "graphics/ZuRect.h"
#include "gui/control/ZuControlTypes.h"
#include "gui/control/ZuSystemEvent.h"
#include "gui/windows/ZuWindowSystem.h"

#include <cstdint>

class ZuCaptionButton;
class ZuCursor;
class ZuDrawer;
class ZuLayout;
class ZuStringList;
class ZuStyle;
class ZuValue;
class ZuWindowSystem;
class ZuXMLItem;

using ZuOnKeyboardShortcut = ZuEvent<ZuOnKeyboardShortcutParams, ZuKeyboardShortcut>;

// The flag bits of a control: word × 32 + bit, words 0 to 2.
namespace ZuControlFlag {
enum : int32_t {
    Collapsed = 0,
    Collapsable = 1,
    InLayout = 2,
    NoScroll = 3,
    LaidOut = 4,
    SaveLayoutRatio = 5,
    CursorFromParent = 6,
    ShowsHighlight = 7,
    Visible = 9,
    HelpKey = 10,
    UseParentHelp = 11,
    LeftPressed = 12,
    MiddlePressed = 13,
    RightPressed = 14,
    Enabled = 15,
    TabStop = 16,
    Hovered = 17,
    Tracking = 18,
    Modal = 19,
    Shown = 20,
    CloseOnEscape = 21,
    ResizableX = 22,
    ResizableY = 23,
    Movable = 24,
    Embedded = 25,
    MoveByCaption = 26,
    Moving = 27,
    Active = 30,
    DetectMinimalSize = 31,
    AutoSize = 32 + 0,
    NativeWindow = 32 + 1,
    FramePart = 32 + 2,
    Overlay = 32 + 3,
    Kept = 32 + 4,
    Plastic = 32 + 5,
    AdaptSize = 32 + 6,
    Adapted = 32 + 7,
    PlasticAdaptSize = 32 + 8,
    MoveToScreenCentre = 32 + 9,
    AutoSaveState = 32 + 10,
    StateLoaded = 32 + 11,
    SaveWindowPosition = 32 + 12,
    EnableSaveState = 32 + 13,
    MinimalSizesKnown = 32 + 14,
    // A popup menu's window: the window system opens it as a menu (on X11 an override-redirect
    // window the toolkit gives the focus).
    PopupMenu = 32 + 15,
    PositionSaved = 32 + 16,
    // An inactive window that takes every mouse message, activating itself first (menus).
    MouseWhileInactive = 32 + 17,
    AttachToOwner = 32 + 18,
    StyleDataReady = 32 + 19,
    SaveSubcontrolState = 32 + 20,
    // Mouse messages over this control reach it without activating its window (a menu bar
    // while its menu is open).
    HoldsOpenPopup = 32 + 21,
    FitChildren = 32 + 22,
    ShowsPressed = 32 + 23,
    Dialog = 32 + 24,
    HelpContainer = 32 + 25,
    GathersHelp = 32 + 26,
    KeepWindowSize = 32 + 27,
    LayoutsMeasured = 32 + 28,
    WindowBorder = 32 + 29,
    CloseOnDeactivation = 32 + 30,
    Link = 32 + 31,
    ConfirmClose = 64 + 0,
    Placed = 64 + 1,
    ChildrenEnabled = 64 + 2,
    FixedMinimalSize = 64 + 3,
    AcceptsFiles = 64 + 4,
    ExactMinimalSize = 64 + 5,
    AcceptsInput = 64 + 6,
    InvertedBackground = 64 + 7,
    InHelp = 64 + 8,
    NoCaptureOnPress = 64 + 9,
    TextShadow = 64 + 10,
    RatioFromMinimalSize = 64 + 11,
    TimerRunning = 64 + 12,
    ModalWithoutWait = 64 + 13,
    SaveWindowSize = 64 + 14,
    // Bits 64 + 16 to 64 + 23 are the derived controls' own byte (a value control's class bits).
};
} // namespace ZuControlFlag

// What a change asks to repaint: the target control when the target flag is set, else the
// control that received the record.
struct ZuControlUpdate {
    static constexpr uint32_t kTarget = 4;
    uint32_t flags = 0;
    ZuControl* target = nullptr;
};

// The base of every element of the user interface. Controls form a tree: the root (no
// parent) holds the style, the focus, the window lock and, for a window, the native window;
// every other control is a windowless rectangle inside it. A control owns its children,
// layouts and caption buttons.
//
// Locking: every operation that reads or writes the tree holds the root's window lock,
// shared to read and exclusive to change; a root without a lock object runs unlocked. The
// fields are plain and read under the caller's lock.
class ZuControl : public ZuEventTarget {
public:
    // The registry that builds controls, layouts and values from XML (gui/xml/ZuXmlLoader.h).
    class ZuXmlLoader;

    ZuControl(ZuControl* parent, const ZuString& name);
    ZuControl(const ZuControl&) = delete;
    ZuControl& operator=(const ZuControl&) = delete;
    ~ZuControl() override;

    // Virtual operations, in slot order.
    virtual void LoadFromXml(ZuXMLItem* element);
    virtual void GetContentSize(int32_t& width, int32_t& height);
    virtual void GetPreferredSize(int32_t& width, int32_t& height);
    virtual void GetPlasticity(uint32_t& bits);
    virtual void DetectMinimalSize();
    virtual int32_t ComputePlasticSize(int32_t axis, int32_t extent);
    virtual void AdjustClientArea(ZuRect& clientClip, ZuRect& client);
    virtual void UpdatePlacement();
    virtual void OnNativeResize(int32_t oldWidth, int32_t oldHeight, int32_t newWidth, int32_t newHeight);
    virtual ZuColor& GetStateColor(ZuColor& out, int32_t index);
    virtual uint8_t& GetDrawState(uint8_t& bits);
    virtual void Paint(ZuDrawer* drawer);
    virtual void PaintContent(ZuDrawer* drawer);
    virtual void Update();
    virtual void GetHelp(ZuXMLItem* help);
    virtual bool HasOwnHelp();
    virtual void ShowHelp(int32_t mode, ZuControl* control);
    virtual bool PostChange();
    virtual bool FireChange();
    virtual bool PreviewEvent(ZuControl* childUnderPoint, ZuSystemEvent& event);
    virtual bool OnWindowEvent(ZuSystemEvent& event);
    virtual bool OnEvent(ZuSystemEvent& event);
    virtual bool QueryClose();
    virtual void OnCollapsedChanged();
    virtual void OnCaptureLost();
    virtual void OnMouseEnter();
    virtual void OnMouseLeave();
    virtual int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom);
    virtual void FireNotify();
    // owner: KeepOwner() keeps the current one, null shows the window without owner.
    virtual int32_t ShowModal(ZuControl* owner = KeepOwner());
    virtual void ShowModalNoWait(ZuControl* owner = KeepOwner());
    virtual void BeginResize(int32_t x, int32_t y, uint8_t borders);
    virtual void BeginMove(int32_t x, int32_t y);
    virtual void OnSize(int32_t width, int32_t height);
    virtual void HitTestBorder(uint8_t& bits, int32_t x, int32_t y);
    virtual bool OnDropFiles(const ZuStringList& files);
    virtual void OnTimer();
    // Writes the control's state into its element; true when it wrote something that counts.
    virtual bool SaveState(ZuXMLItem* state);
    virtual void LoadState(ZuXMLItem* state);

    // Identity.
    void SetDefaults();
    ZuString GetName() const { return name; }
    // Root name first, own name last, joined by "_", empty names left out; cut >= 0 shortens
    // every name to its first cut characters.
    ZuString GetPathName(int32_t cut) const;

    // Tree. x, y in window coordinates.
    bool HitTest(int32_t x, int32_t y);
    ZuControl* ChildAt(int32_t x, int32_t y);
    ZuControl* DeepestChildAt(int32_t x, int32_t y);
    void LinkTabOrder();
    // Deletes the children from index from on, except kept ones when from > 0; true when the
    // root's focused control was among them.
    bool DeleteChildren(int32_t from);
    // Drops the client control, the layouts and the style data; unless keep, the children go too
    // (DeleteChildren(0)). True when the root's focused control went with them.
    bool ClearLayoutAndStyle(bool keep);
    void SetClientControl(ZuControl* control);
    void RegisterWindowHandler();
    void SetOwner(ZuControl* window);
    void DeleteLayouts();
    void RemoveAllLayouts() { DeleteLayouts(); }
    void RemoveCaptionButtons();
    // Takes the layout in, appended to the control's layouts.
    void AddLayout(ZuLayout* layout);
    // Takes the button in; the style shows it in the caption.
    void AddCaptionButton(ZuCaptionButton* button);
    bool IsEnabled();
    // The usual editor row of a value (gui/widgets/value/): a knob filling a row of a
    // two-column grid, or a label and a tracker; the grid is the last layout when that is one.
    ZuControl* AddValueControl(bool asKnob, const ZuContent& label, const ZuString& name, ZuValue* value,
                               bool ownsValue);

    // Style. The tree draws with its root's style, else the GUI object's default.
    ZuStyle* GetStyle() const;
    void SetStyle(ZuStyle* style);
    void UseStyleOf(ZuControl* other);
    void ReleaseStyleData();

    // Caption, type, font, help.
    void SetCaption(const ZuString& text, int32_t captionType);
    void SetCaptionType(int32_t type);
    void SetCaptionFlags(uint8_t flags);
    void SetCaptionContent(const ZuContent& content);
    // A new reference to the caption's content, or a new content of the caption text.
    ZuContent GetCaptionContent();
    // The control answers the cursor itself instead of taking its parent's.
    void SetOwnCursor() noexcept { SetFlag(ZuControlFlag::CursorFromParent, false); }
    ZuString GetCaption();
    void SetControlType(int32_t type);
    void SetFont(int32_t font);
    void SetHelp(const ZuString& text);

    // Timers: each tick calls OnTimer on the GUI thread.
    void SetTimer(int32_t milliseconds);
    void KillTimer();

    // Focus. The tab ring (LinkTabOrder) gives the order; the focus-gained and focus-lost
    // events are sent by the event dispatch that builds on these.
    bool IsShowing() const;
    bool CanFocus();
    bool HasFocus();
    bool IsOnFocusPath();
    // The first control after (before) this one in the tab ring that can take the focus; the
    // control itself when the walk comes back to it.
    ZuControl* NextTabStop();
    ZuControl* PreviousTabStop();
    void SetFocus();
    void FocusNext();
    void FocusPrevious();

    // Window-system forwarders of the tree's window.
    // Embeds the window into a host window (0 detaches it); the embedded flag follows.
    void AttachToHostWindow(ZuNativeHandle host);
    // Dispatches the waiting messages of the window; the number dispatched.
    int32_t ProcessMessages();
    bool IsMaximized();
    // The work area of the monitor holding the centre of the control on the screen; without
    // a control the desktop's.
    static ZuRect GetWorkArea(ZuControl* control);

    // Window state files (gui/windows/ZuWindowState.cpp): "<name>.winstate" in the data folder
    // of the GUI object's module. Both answer true when they failed, which they never raise.
    ZuString GetStateFileName();
    bool SaveStateFile();
    bool LoadStateFile();

    // Events and input (ZuControlEvents.cpp). Mouse coordinates are the root's window
    // coordinates all the way down; handled values are 0 when nothing took the event.
    int32_t DispatchEvent(ZuSystemEvent& event);
    // The entry for code outside the tree that feeds it events (menus, shortcut handlers).
    int32_t DispatchEventExternal(ZuSystemEvent& event);
    // Dispatches on another control (of any tree) with the point kept on the same screen point.
    int32_t ForwardEvent(ZuControl* target, ZuSystemEvent& event);
    void BeforeEvent(ZuSystemEvent& event);
    int32_t AfterEvent(ZuSystemEvent& event, int32_t handled);
    void SetCapture();
    void ReleaseCapture();
    bool HasCapture();
    void SetHoveredChild(ZuControl* child);
    // child: the child under the point, or null to look it up.
    void UpdateHover(int32_t x, int32_t y, ZuControl* child);
    // x, y in own coordinates.
    void SetCursorAt(int32_t x, int32_t y);
    void UpdateCursor();
    // Ends a forced cursor and gives the foreground window's controls their own back.
    static void RefreshForegroundCursor();
    // The pointer in the root's window coordinates.
    ZuPoint GetCursorPos();
    // x, y in own coordinates; false and nothing moved in tablet mode.
    bool SetCursorPos(int32_t x, int32_t y);
    static uint8_t GetInputState();
    // The process-wide tablet mode ("TabletMode" of the global configuration).
    static void SetTabletMode(bool on) noexcept;
    static bool GetTabletMode() noexcept;
    // Phase 1 is the preview pass, 0 the pass after the tree.
    bool PostKeyEvent(ZuEventProcessor* processor, ZuControl* control, int32_t phase, ZuSystemEvent& event);
    bool DropFiles(const ZuStringList& files);
    ZuControl* FindModalOwned();
    ZuControl* FindInnermostModal();
    ZuControl* FindBlockingModal();
    bool IsActive();
    void Activate();
    bool IsMovable();
    bool IsInDragArea(int32_t x, int32_t y);

    // Top-level windows (gui/windows/ZuTopLevelWindow.cpp).
    static ZuControl* KeepOwner() noexcept { return reinterpret_cast<ZuControl*>(~uintptr_t{0}); }
    void CloseWithResult(int32_t result);
    // CloseWithResult(1): the handler that accepts a window.
    void CloseWithOk() { CloseWithResult(1); }
    // Mouse moves and the left release while a move or resize runs; false when none runs.
    bool TrackMove(int32_t x, int32_t y);
    bool EndTracking(int32_t x, int32_t y);
    void ComputeResizeRect(int32_t x, int32_t y);
    void MoveWindowOnScreen(ZuPoint point);
    // A point of the control's own coordinates on the screen. The window's corner comes from
    // the window system, since an embedded window's stored position is its host's business.
    ZuPoint ToScreen(ZuPoint point);
    // The style's control made for one of this control's caption buttons, or null.
    ZuControl* FindCaptionButtonControl(const ZuCaptionButton* button);
    void Maximize();
    void Restore();
    void Minimize();
    void ToggleMaximized();
    bool CanMinimize();
    // The handler of the caption panel's left double click.
    void OnCaptionDoubleClick(ZuOnClickParams* params);
    // Handlers of the caption's buttons (gui/windows/ZuCaptionButtonHandlers.cpp); the
    // sender of OnCaptionButton is the button made for a caption-button descriptor.
    void OnCloseButton(ZuOnClickParams* params);
    void OnMaximizeButton(ZuOnClickParams* params);
    void OnMinimizeButton(ZuOnClickParams* params);
    void OnCollapseButton(ZuOnClickParams* params);
    void OnHelpButton(ZuOnClickParams* params);
    void OnHelpButtonRightClick(ZuOnClickParams* params);
    void OnCaptionButton(ZuOnClickParams* params);

    // Dialog building (gui/widgets/buttons/ZuDialogButtons.cpp): a bottom row of an Ok and a
    // Cancel button arranged before the other layouts; a labelled row of a 2-column grid (the
    // last layout when it is one). Answers the label.
    void AddOkCancelButtons(bool noDefault);
    ZuControl* AddLabeledControl(const ZuString& text, ZuControl* control);

    // XML attributes and help (ZuControlXml.cpp).
    // The caption's help button goes where neither the control nor its shown parts have help.
    void UpdateHelpFlag();

    // Geometry (ZuControlGeometry.cpp). Effective sizes are the collapsed ones while
    // collapsed (when not 0).
    // Inline: the paint passes ask them of every control.
    int32_t GetEffectiveWidth() const noexcept {
        return GetFlag(ZuControlFlag::Collapsed) && collapsedWidth ? collapsedWidth : sizex;
    }
    int32_t GetEffectiveHeight() const noexcept {
        return GetFlag(ZuControlFlag::Collapsed) && collapsedHeight ? collapsedHeight : sizey;
    }
    // The top-left corner in the parent's coordinates (the window position is the origin).
    int32_t GetWindowX() const noexcept {
        if (GetFlag(ZuControlFlag::Overlay)) return posx;
        if (GetFlag(ZuControlFlag::InLayout)) return GetFlag(ZuControlFlag::NoScroll) ? posx : posx + scrollOffsetX;
        return posx + scrollOffsetX + (parent ? parent->clientRect.x1 : 0);
    }
    int32_t GetWindowY() const noexcept {
        if (GetFlag(ZuControlFlag::Overlay)) return posy;
        if (GetFlag(ZuControlFlag::InLayout)) return GetFlag(ZuControlFlag::NoScroll) ? posy : posy + scrollOffsetY;
        return posy + scrollOffsetY + (parent ? parent->clientRect.y1 : 0);
    }
    ZuPoint GetPositionInParent() const noexcept;
    ZuRect GetRectInParent() const noexcept;
    // Recomputes the visible rectangle (own coordinates) from the parent's client and visible
    // rectangles; the parent's must be current.
    void UpdateVisibleRect() noexcept;
    ZuRect GetContentRect();
    void UpdateClientArea();
    void UpdateWindowOrigin();
    int32_t StyleScaleX(int32_t value) const;
    int32_t StyleScaleY(int32_t value) const;
    void MoveToScreenCentre();
    void SetWindowPosition(ZuPoint point);
    void SetWindowRect(const ZuRect& rect);
    bool IsNativeWindowVisible();

    // Sizing (ZuControlSizing.cpp).
    void ComputeMinimalSizeTree();
    // A size for a plastic control whose shape comes close to the screen's times the aspect
    // factor; w and h only grow.
    void AdaptPlasticSize(int32_t& width, int32_t& height);
    void ApplyDefaultSize();
    void ApplyDefaultSizes();
    void AdaptSizes();
    void SetSize(int32_t width, int32_t height);
    void InvalidateMinimalSize();
    void SetCollapsed(bool collapsed);
    void ToggleCollapsed();
    void SyncFromNativeWindow(bool withSize);

    // Layout and placement (ZuControlPlacement.cpp).
    void UpdatePlacementTree();
    void PerformLayout();
    void Relayout();
    void ArrangeChildren();
    void PlaceInCell(const ZuRect& cell);
    // The position along one axis of a control of the given size in start..end; stretch (or
    // a plastic control) fills the cell between the borders and sets size.
    int32_t PlaceOnAxis(bool stretch, int32_t border, int32_t start, int32_t end, bool nearEdge, bool farEdge,
                        int32_t& size);
    // axis 0: the outer height for an outer width, 1: the width for a height.
    int32_t ComputePlasticExtent(int32_t axis, int32_t extent);

    // Visibility (ZuControlVisibility.cpp).
    void SetVisible(bool visible);
    void SetEnabled(bool enabled);
    void Show();
    void Hide();
    void Close();
    void CloseRequest();
    void CloseIfConfirmed();
    void NotifyVisibility();

    // Invalidation and painting (ZuControlPainting.cpp). Invalid and paint rectangles are
    // read and written under the one process-wide invalidation lock.
    static ZuLock& InvalidationLock();
    void Invalidate();
    void InvalidateRect(const ZuRect& rect);
    bool InvalidateArea(const ZuRect& rect);
    void InvalidateWhole();
    // Invalidates the record's target when its target flag is set, else this control.
    void InvalidateTarget(const ZuControlUpdate& update);
    void Redraw();
    void UpdateWindow();
    void CollectPaintRegion(const ZuRect* area);
    void PaintTree();

    // A drawer obtained from the style's renderer, handed back at the end of the scope.
    class ReleaseStyleContext {
    public:
        ReleaseStyleContext(ZuControl* control, ZuDrawer* drawer) noexcept : control_(control), drawer_(drawer) {}
        ~ReleaseStyleContext();
        ReleaseStyleContext(const ReleaseStyleContext&) = delete;
        ReleaseStyleContext& operator=(const ReleaseStyleContext&) = delete;

    private:
        ZuControl* control_;
        ZuDrawer* drawer_;
    };

    // Flags.
    bool GetFlag(int32_t flag) const noexcept { return (flags[flag >> 5] >> (flag & 31)) & 1u; }
    // The maximal size along an axis the control resizes in, else the minimal one.
    void GetMaximumSize(int32_t& width, int32_t& height) const noexcept {
        width = GetFlag(ZuControlFlag::ResizableX) ? maximalWidth : minimalWidth;
        height = GetFlag(ZuControlFlag::ResizableY) ? maximalHeight : minimalHeight;
    }
    void SetFlag(int32_t flag, bool on) noexcept {
        uint32_t bit = 1u << (flag & 31);
        flags[flag >> 5] = on ? (flags[flag >> 5] | bit) : (flags[flag >> 5] & ~bit);
    }
    bool IsRoot() const noexcept { return parent == nullptr; }
    int32_t ChildCount() const noexcept { return children.Count(); }
    ZuControl* Child(int32_t index) const noexcept { return children[index]; }
    // Whether c is this control or lies below it.
    bool Contains(const ZuControl* c) const noexcept;

    // What new controls take as their close-on-deactivation flag.
    static void SetCloseOnDeactivationDefault(bool on) noexcept;
    static bool GetCloseOnDeactivationDefault() noexcept;
    // The serial number the next unnamed control gets.
    static int32_t PeekSerialNumber() noexcept;

    // Fields, in order.
    uint32_t flags[3];
    ZuAttachments<16> attachments;
    ZuString name;
    ZuStyle* style;
    ZuList<ZuControl*, 2> children;
    ZuControl* root;
    ZuList<ZuControl*, 2> windowHandlers;
    ZuControl* parent;
    ZuControl* tabNext;
    ZuControl* tabPrevious;
    int32_t posx, posy, sizex, sizey;
    int32_t minimalWidth, minimalHeight;
    int32_t maximalWidth, maximalHeight;
    int32_t minimalClientWidth, minimalClientHeight;
    int32_t collapsedWidth, collapsedHeight;
    int32_t scrollOffsetX, scrollOffsetY;
    int32_t windowOriginX, windowOriginY;
    ZuRect clientClipRect;
    ZuRect clientRect;
    ZuRect fullClientRect;
    ZuRect visibleRect;
    float aspectFactor;
    ZuControl* collapseGroup;
    uint32_t layoutItemData;
    int32_t layoutRatioX, layoutRatioY;
    int32_t layoutBorderX, layoutBorderY;
    ZuControl* clientControl;
    ZuList<ZuLayout*, 2> layouts;
    ZuLayout* holdingLayout;
    uint8_t layoutPlacement;
    ZuRect invalidRect;
    ZuRect paintRect;
    bool invalidMark;
    bool paintMark;
    ZuString captionText;
    ZuContent* captionContent;
    int32_t captionType;
    int32_t controlType;
    int32_t font;
    uint8_t captionFlags;
    ZuList<ZuCaptionButton*, 2> captionButtons;
    ZuString helpText;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> leftClickEvent;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> rightClickEvent;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> middleClickEvent;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> linkPressEvent;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> leftDoubleClickEvent;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> rightDoubleClickEvent;
    ZuEvent<ZuOnClickParams, ZuHandlerNoAdditionals> middleDoubleClickEvent;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> changeEvent;
    ZuCallback<ZuOnNotifyParams, ZuHandlerNoAdditionals> notifyHandlers;
    ZuEvent<ZuOnNotifyParams, ZuHandlerNoAdditionals> notifyEvent;
    ZuCallback<ZuOnNotifyParams, ZuHandlerNoAdditionals> paintHooks;
    ZuOnKeyboardShortcut keyboardShortcutEvent;
    ZuControl* focusedControl;
    ZuControl* focusPathChild;
    ZuControl* linkedControl;
    ZuControl* hoveredChild;
    ZuControl* captureChild;
    int32_t modalResult;
    ZuControl* owner;
    ZuList<ZuControl*, 2> ownedWindows;
    int8_t borderWidth;
    uint8_t resizeEdges;
    int32_t trackingX, trackingY, trackingWidth, trackingHeight;
    ZuERWLock* lock;
    // Set while the destructor runs.
    bool destroying = false;

protected:
    // The window lock of the tree, or null.
    ZuERWLock* WindowLock() const noexcept { return root ? root->lock : nullptr; }

private:
    // The saved maximized state, or the saved rectangle fitted into the work area.
    void RestoreWindowPlace(ZuXMLItem* state);
    // The style's renderer and the style drop their data for this control.
    void ReleaseOwnStyleData();
    // Every pointer into the subtree held by the tree above goes (this control is going).
    void ForgetSubtree();
    ZuWindowSystem* NativeWindowSystem() const noexcept;
    void ForgetPaintRegion();
    void CollectPaintRegionHeld(const ZuRect* area, bool showing);
    void PaintShowing();
    bool ShowsInShowingParent() const noexcept;
    // The collapsed-changed and hidden events the control sends itself.
    void DispatchOwnEvent(ZuSystemEvent& event);
};

// A list of controls refreshed together (the value controls of a panel bound anew).
class ZuControlList : public ZuList<ZuControl*> {
public:
    // Update on every control, in order.
    void UpdateAll() {
        for (ZuControl* control : *this) control->Update();
    }
};
