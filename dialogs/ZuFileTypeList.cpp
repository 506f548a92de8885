#include "dialogs/ZuFileTypeList.h"

#include "core/system/ZuPath.h"

namespace {

ZuString CleanExtension(ZuString text) {
    text.Trim();
    if (text.At(0) == u'*') text = text.Mid(1);
    if (text.At(0) == u'.') text = text.Mid(1);
    return text;
}

} // namespace

ZuFileType::ZuFileType(const ZuString& typeDescription, const ZuString& extensionText)
    : description(typeDescription) {
    ZuStringList parts;
    extensionText.Split(';', parts);
    for (int32_t i = 0; i < parts.Count(); ++i) {
        const ZuString e = CleanExtension(parts[i]);
        if (!e.IsEmpty()) extensions.Append(e);
    }
    extensions.Sort();
}

ZuFileType::ZuFileType(const ZuString& typeDescription, const ZuStringList& extensionList)
    : description(typeDescription), extensions(extensionList) {
    extensions.Sort();
}

bool ZuFileType::Accepts(const ZuString& fileName) const {
    if (extensions.IsEmpty()) return true;
    const ZuString extension = ZuPath::GetExtension(fileName);
    for (int32_t i = 0; i < extensions.Count(); ++i)
        if (extension.EqualsNoCase(extensions[i])) return true;
    return false;
}

ZuFileTypeList::~ZuFileTypeList() {
    for (ZuFileType* type : types_) delete type;
}

ZuFileType* ZuFileTypeList::Add(const ZuString& description, const ZuString& extensionText) {
    auto* type = new ZuFileType(description, extensionText);
    try {
        types_.Append(type);
    } catch (...) {
        delete type;
        throw;
    }
    return type;
}

int32_t ZuFileTypeList::GetExtensionCount() const noexcept {
    int32_t count = 0;
    for (ZuFileType* type : types_) count += type->extensions.Count();
    return count;
}

ZuString ZuFileTypeList::GetFirstExtension() const {
    for (ZuFileType* type : types_)
        if (!type->extensions.IsEmpty()) return type->extensions[0];
    return ZuString();
}

bool ZuFileTypeList::Accepts(const ZuString& fileName) const {
    if (types_.IsEmpty()) return true;
    for (ZuFileType* type : types_)
        if (type->Accepts(fileName)) return true;
    return false;
}
