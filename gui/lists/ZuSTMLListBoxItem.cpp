#include "gui/lists/ZuSTMLListBoxItem.h"

#include "gui/widgets/ZuContentMeasure.h"

ZuContent ZuSTMLListBoxItem::GetContent(ZuControl* list, uint8_t state) const {
    if (!made_) {
        const ZuString markup = const_cast<ZuSTMLListBoxItem*>(this)->CreateContent(list, (state & 0x08) != 0);
        ZuContent made;
        ZuContentData& data = made.MakePrivate();
        ZuContentSetMarkupOrText(data, markup);
        content_ = made;
        made_ = true;
    }
    return content_;
}
