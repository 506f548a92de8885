#pragma once

#include "core/content/ZuContent.h"
#include "gui/lists/ZuListBox.h"

#include <cstdint>

class ZuControl;

// A row whose content is a markup document that the item writes once, at its first paint, and
// keeps: later state flags do not change it. Without the markup library the markup is the
// row's text.
class ZuSTMLListBoxItem : public ZuListBoxItemBaseWithFeatures {
public:
    ZuSTMLListBoxItem() = default;
    explicit ZuSTMLListBoxItem(uint8_t itemFlags) : ZuListBoxItemBaseWithFeatures(itemFlags) {}
    ZuSTMLListBoxItem(const ZuSTMLListBoxItem&) = delete;
    ZuSTMLListBoxItem& operator=(const ZuSTMLListBoxItem&) = delete;
    virtual ~ZuSTMLListBoxItem() = default;

    // The row's markup; selected: the state flags of the first call had 8 (selected) set.
    virtual ZuString CreateContent(ZuControl* list, bool selected) = 0;

    // The kept content (one more reference); made on the first call.
    ZuContent GetContent(ZuControl* list, uint8_t state) const;
    ZuString GetId() const { return id; }

    ZuString id;
    ZuListItemAttachment attachment;

private:
    mutable ZuContent content_;
    mutable bool made_ = false;
};
