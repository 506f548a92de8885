#include "gui/control/ZuControlTypes.h"

#include "values/ZuEnumIdentifiers.h"

int32_t ZuControlType::Parse(const ZuString& text) { return ZuEnumControlType.Parse(text); }
ZuString ZuControlType::GetName(int32_t type) { return ZuEnumControlType.GetName(type); }
int32_t ZuCaptionType::Parse(const ZuString& text) { return ZuEnumCaptionType.Parse(text); }
ZuString ZuCaptionType::GetName(int32_t type) { return ZuEnumCaptionType.GetName(type); }
int32_t ZuStdFont::Parse(const ZuString& text) { return ZuEnumStdFont.Parse(text); }
ZuString ZuStdFont::GetName(int32_t font) { return ZuEnumStdFont.GetName(font); }
int32_t ZuStdCursor::Parse(const ZuString& text) { return ZuEnumStdCursor.Parse(text); }
ZuString ZuStdCursor::GetName(int32_t cursor) { return ZuEnumStdCursor.GetName(cursor); }
uint8_t ZuAlignment::Parse(const ZuString& text) { return static_cast<uint8_t>(ZuEnumAlignment.Parse(text)); }
ZuString ZuAlignment::GetName(uint8_t alignment) { return ZuEnumAlignment.GetName(alignment); }

ZuRect ZuAlignment::PlaceInRect(uint8_t alignment, const ZuRect& rect, int32_t width, int32_t height) noexcept {
    ZuRect r = rect;
    if (alignment & Left) {
    } else if (alignment & Right) {
        r.x1 = r.x2 - width + 1;
    } else {
        r.x1 = r.x1 + (r.x2 - r.x1 + 1 - width) / 2;
        r.x2 = r.x1 + width - 1;
    }
    if (alignment & Top) {
    } else if (alignment & Bottom) {
        r.y1 = r.y2 - height + 1;
    } else {
        r.y1 = r.y1 + (r.y2 - r.y1 + 1 - height) / 2;
        r.y2 = r.y1 + height - 1;
    }
    return r;
}
