#pragma once

class ZuButton;
class ZuControl;
class ZuLayoutSide;

// The row of buttons at the bottom of a dialog. The window owns the layout and the buttons;
// the record only points at them.
class ZuDialogButtons {
public:
    // "okbutton", the default button, and with withCancel "cancelbutton" after it.
    void CreateOkCancel(ZuControl* window, bool withCancel);
    // One default button, "closebutton".
    void CreateClose(ZuControl* window);

    ZuLayoutSide* layout = nullptr;
    ZuButton* okButton = nullptr;
    ZuButton* cancelButton = nullptr;
    ZuButton* closeButton = nullptr;
};
