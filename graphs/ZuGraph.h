#pragma once
// The base of every graph a graph editor shows: the flag word, the colour and the opacity, and
// the virtual operations the editor calls. The editor itself is a control (graphs/gui/); the
// headless side reaches it through ZuGraphEditorLink.

#include "core/ZuEventTarget.h"
#include "core/ZuFlagManager.h"
#include "graphics/ZuColor.h"

#include <cstdint>

class ZuDrawer;
class ZuGraphEditor;
class ZuXMLItem;
struct ZuSystemEvent;

// A graph shown by a graph editor. Owned by its user; the editor never deletes it.
class ZuGraph : public ZuEventTarget, public ZuFlagManager<32> {
public:
    enum Flags : uint32_t {
        Editable = 0x01, // takes mouse input and names a cursor (with Visible)
        Interactive = Editable,
        Visible = 0x02,
        OverlayPainter = 0x04, // painted by a child control of its own
        SecondPass = 0x08,     // painted after the graphs without this bit
        OnTop = SecondPass,
    };

    // The child control that paints an overlay graph (graphs/gui/ZuGraphEditor.h).
    class ZuOverlayPainter;

    ZuGraph() { flags = Editable | Visible; }
    ~ZuGraph() override;
    ZuGraph(const ZuGraph&) = delete;
    ZuGraph& operator=(const ZuGraph&) = delete;

    // Virtual operations, in slot order.
    // The own colour (alpha 0: the drawer's state colour of the style index), its alpha
    // scaled by the opacity; never fully transparent.
    virtual ZuColor& GetColor(ZuColor& out, ZuGraphEditor& editor, ZuDrawer& drawer);
    virtual void GetRange(double& xFrom, double& xTo, double& yFrom, double& yTo);
    virtual void Paint(ZuGraphEditor& editor, ZuDrawer& drawer);
    // Non-zero when handled.
    virtual int32_t OnMouse(ZuGraphEditor& editor, ZuSystemEvent& event);
    // A standard cursor index, or -1. x, y in the editor's coordinates.
    virtual int32_t GetCursor(ZuGraphEditor& editor, int32_t x, int32_t y, uint8_t inputState);
    virtual void GetHelpText(ZuXMLItem* help);
    // The editor's geometry, view or graph list changed.
    virtual void Prepare(ZuGraphEditor& editor);
    // True when something was written.
    virtual bool Save(ZuXMLItem& item);
    virtual void Load(ZuXMLItem& item);

    // Fields, in order after the flag word.
    ZuOverlayPainter* overlayPainter = nullptr; // a child of the editor, not owned
    int32_t styleColor = 1;
    ZuColor ownColor; // alpha 0 takes the style colour
    float opacity = 1.0f;
};

// What the headless side asks of the editor that shows its graphs; the graph editor control
// implements it. Calls come on the GUI thread, except InvalidateAsync (any thread).
class ZuGraphEditorLink {
public:
    virtual ~ZuGraphEditorLink() = default;
    // Shows the graph; one shown already changes nothing.
    virtual void SetGraph(ZuGraph*) {}
    // A full repaint soon; never waits and never allocates.
    virtual void InvalidateAsync() {}
    // The graph alone soon when an overlay painter shows it, else a full repaint; the same
    // promises.
    virtual void InvalidateGraphAsync(ZuGraph*) { InvalidateAsync(); }
    // Lays the editor out again.
    virtual void RelayoutEditor() {}
};
