#pragma once

#include "core/ZuList.h"
#include "core/ZuString.h"
#include "core/ZuStringList.h"

#include <cstdint>

// One kind of file: a description and its extensions without the dot, kept sorted. A type
// without extensions accepts every file.
class ZuFileType {
public:
    // extensions: a text such as "wav;mp3;flac" (a leading "*." or "." on each is dropped).
    ZuFileType(const ZuString& typeDescription, const ZuString& extensionText);
    ZuFileType(const ZuString& typeDescription, const ZuStringList& extensionList);

    bool Accepts(const ZuString& fileName) const;

    ZuString description;
    ZuStringList extensions;
};

// The filter of a file list or dialog; owns its types.
class ZuFileTypeList {
public:
    ZuFileTypeList() = default;
    ZuFileTypeList(const ZuFileTypeList&) = delete;
    ZuFileTypeList& operator=(const ZuFileTypeList&) = delete;
    ~ZuFileTypeList();

    ZuFileType* Add(const ZuString& description, const ZuString& extensionText);
    int32_t Count() const noexcept { return types_.Count(); }
    ZuFileType* Get(int32_t index) const noexcept { return types_[index]; }
    // The extensions of all types together.
    int32_t GetExtensionCount() const noexcept;
    // The first extension of the first type that has one; empty when none has.
    ZuString GetFirstExtension() const;
    // True when any type accepts the name; an empty list accepts every name.
    bool Accepts(const ZuString& fileName) const;

private:
    ZuList<ZuFileType*, 2> types_;
};
