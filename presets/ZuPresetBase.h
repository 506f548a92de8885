#pragma once
// The three operations a preset manager asks of the object whose presets it keeps. Targets
// that reach their manager through a base of their own carry this part.

#include <cstdint>

class ZuContent;
class ZuControl;
class ZuXMLItem;

class ZuPresetBase {
public:
    virtual ~ZuPresetBase() = default;

    // What the preset window and the preset menu show for a preset; false hides the preset.
    virtual bool CreatePresetPreview(ZuXMLItem* preset, ZuContent& content, ZuControl* presetWindow) = 0;
    // The current state into an empty preset element; false when nothing was stored.
    virtual bool SavePreset(ZuXMLItem* preset, int32_t rows, ZuControl* window, bool replace) = 0;
    // A settings element applied to the target; false when nothing was applied.
    virtual bool LoadPreset(ZuXMLItem* preset, void* control) = 0;
};
