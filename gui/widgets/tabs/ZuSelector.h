#pragma once

#include "core/ZuList.h"
#include "core/content/ZuContent.h"
#include "gui/control/ZuControl.h"
#include "gui/widgets/tabs/ZuTabSet.h"

class ZuValue;

// A row (or column) of cells sharing the control's extent equally, one per item, one of them
// selected. Filled by hand or mirrored from a value's items and current item.
class ZuSelector : public ZuControl {
public:
    ZuSelector(ZuControl* parent, const ZuString& name, ZuValue* source, bool ownsSource);
    ~ZuSelector() override;

    void GetContentSize(int32_t& width, int32_t& height) override;
    void UpdatePlacement() override;
    void PaintContent(ZuDrawer* drawer) override;
    void Update() override;
    bool OnEvent(ZuSystemEvent& event) override;
    int32_t GetCursor(int32_t x, int32_t y, ZuCursor*& custom) override;
    bool SaveState(ZuXMLItem* state) override;
    void LoadState(ZuXMLItem* state) override;

    void SetSource(ZuValue* source);
    void AddItem(const ZuContent& content);
    void BindSelection(const ZuValueBinding<int32_t>& binding, bool notify);
    int32_t GetSelected();
    int32_t ItemCount() const noexcept { return items.Count(); }
    // Own coordinates; an index outside the items gives the empty rectangle.
    ZuRect GetItemRect(int32_t index);
    int32_t HitTestItem(int32_t x, int32_t y);

    // c1 with its largest channel moved 40 toward the middle and the others scaled alike.
    static ZuColor SelectionColor(ZuColor c1) noexcept;
    // Round half up of the normalised position over the items; 0 with fewer than two.
    static int32_t CurrentItemOf(ZuValue* value);

    ZuList<ZuContent*, 2> items;
    ZuBinding<int32_t> selection;
    int32_t hotItem = -1;
    ZuValue* source = nullptr;
    bool ownsSource = false;
    bool vertical = false;
    bool styledSelection = false;
    bool alwaysShade = false;

private:
    void ClearItems();
};
