#include "values/ZuEnumParser.h"

#include "core/ZuException.h"

int32_t ZuEnumParser::Parse(const ZuString& text) const {
    if (text.IsEmpty()) return emptyResult_;
    int32_t k = table_.Find(text);
    if (k >= 0) return k;
    if (invalidMessage_) ZuRaise(ZuException::Failure, invalidMessage_, text);
    return 0;
}

ZuString ZuEnumParser::GetName(int32_t index) const {
    ZuString name = table_.Name(index);
    if (copyNames_ && !name.IsEmpty()) return ZuString::CopyOf(name.LiteralText());
    return name;
}
