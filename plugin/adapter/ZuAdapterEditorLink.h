#pragma once
// What the headless adapter asks of its editor; the editor object (editor/ZuAdapterEditor.h)
// implements it, and with no editor open the adapter talks to a link that does nothing. Each
// call names the thread it comes on.

#include <cstdint>

class ZuAdapterEditorLink {
public:
    virtual ~ZuAdapterEditorLink() = default;
    // GUI thread: the control of parameter index shows its record's value again.
    virtual void ParameterChanged(int32_t) {}
    // GUI thread: the controller and note mappings changed; an open controller editor refreshes.
    virtual void ControllersChanged() {}
    // GUI thread: n < 0, a multi-parameter's settings changed (its controls and editors
    // update); n >= 0, the host moved the value of multi-parameter n.
    virtual void MultiParameterChanged(int32_t) {}
    // Any thread: the GUI thread lays the editor out again soon; never waits.
    virtual void Relayout() {}
};
