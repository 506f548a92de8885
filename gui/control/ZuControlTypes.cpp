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
