#include "values/choice/ZuEnumValues.h"

#include "values/choice/ZuValueList.h"

template class ZuValueEnum<ZuStdIcon>;
template class ZuValueEnum<ZuStdBitmap>;
template class ZuValueEnum<ZuStdCursor>;
template class ZuValueEnum<ZuStdFont>;
template class ZuValueEnum<ZuStdColor>;
template class ZuValueEnum<ZuHorizontalObjectLayout>;
template class ZuValueEnum<ZuVerticalObjectLayout>;
template class ZuValueEnum<ZuControlType>;
template class ZuValueEnum<ZuCaptionType>;
template class ZuValueEnum<ZuModalValue>;
template class ZuValueEnum<ZuCheckBoxState>;
template class ZuValueEnum<ZuLocale::Language>;
template class ZuValueEnum<ZuLocale::Country>;
template class ZuValueEnum<ZuThread::Priority>;

template class ZuValueList<const char*, const char* const*, int>;
template class ZuValueList<ZuString, const ZuStringList&, int>;
