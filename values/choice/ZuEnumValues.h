#pragma once

#include "core/ZuThread.h"
#include "values/ZuEnumIdentifiers.h"
#include "values/choice/ZuValueEnum.h"

#include <cstdint>

// The enumerations that control definitions may name as value types. Their enumerators
// belong to the subsystems that use them; here they are declared with their underlying type
// so that values can be built over them.
enum ZuStdIcon : int32_t;
enum ZuStdBitmap : int32_t;
enum ZuStdCursor : int32_t;
enum ZuStdFont : int32_t;
enum ZuStdColor : int32_t;
enum ZuHorizontalObjectLayout : int32_t;
enum ZuVerticalObjectLayout : int32_t;
enum ZuControlType : int32_t;
enum ZuCaptionType : int32_t;
enum ZuModalValue : int32_t;
enum ZuCheckBoxState : int32_t;
namespace ZuLocale {
enum Language : int32_t;
enum Country : int32_t;
} // namespace ZuLocale

ZU_ENUM_TRAITS(ZuStdIcon, ZuEnumStdIcon);
ZU_ENUM_TRAITS(ZuStdBitmap, ZuEnumStdBitmap);
ZU_ENUM_TRAITS(ZuStdCursor, ZuEnumStdCursor);
ZU_ENUM_TRAITS(ZuStdFont, ZuEnumStdFont);
ZU_ENUM_TRAITS(ZuStdColor, ZuEnumStdColor);
ZU_ENUM_TRAITS(ZuHorizontalObjectLayout, ZuEnumHorizontalObjectLayout);
ZU_ENUM_TRAITS(ZuVerticalObjectLayout, ZuEnumVerticalObjectLayout);
ZU_ENUM_TRAITS(ZuControlType, ZuEnumControlType);
ZU_ENUM_TRAITS(ZuCaptionType, ZuEnumCaptionType);
ZU_ENUM_TRAITS(ZuModalValue, ZuEnumModalValue);
ZU_ENUM_TRAITS(ZuCheckBoxState, ZuEnumCheckBoxState);
ZU_ENUM_TRAITS(ZuLocale::Language, ZuEnumLanguage);
ZU_ENUM_TRAITS(ZuLocale::Country, ZuEnumCountry);
ZU_ENUM_TRAITS(ZuThread::Priority, ZuEnumThreadPriority);

// Every template instance is built once, in the library.
extern template class ZuValueEnum<ZuStdIcon>;
extern template class ZuValueEnum<ZuStdBitmap>;
extern template class ZuValueEnum<ZuStdCursor>;
extern template class ZuValueEnum<ZuStdFont>;
extern template class ZuValueEnum<ZuStdColor>;
extern template class ZuValueEnum<ZuHorizontalObjectLayout>;
extern template class ZuValueEnum<ZuVerticalObjectLayout>;
extern template class ZuValueEnum<ZuControlType>;
extern template class ZuValueEnum<ZuCaptionType>;
extern template class ZuValueEnum<ZuModalValue>;
extern template class ZuValueEnum<ZuCheckBoxState>;
extern template class ZuValueEnum<ZuLocale::Language>;
extern template class ZuValueEnum<ZuLocale::Country>;
extern template class ZuValueEnum<ZuThread::Priority>;
