#pragma once

#include "core/ZuString.h"
#include "core/ZuStringList.h"

// The setup window's table of path macros: "{name}" and its value, in the order of addition.
// The sixteen system folders and "{.exe}" come first, the chosen directories ("id" of each
// <directory>) are added last. The table is only ever cleared and rebuilt as a whole.
class ZuPathMacros {
public:
    // Clears the table and adds the system folders (kinds 0 to 15) and ".exe". A kind the
    // system cannot give is left out. The 64-bit mode drops " (x86)" from the folders.
    void Create(bool x64 = false);
    void Clear();
    // Appends "{" + name + "}" with its value.
    void Add(const ZuString& name, const ZuString& value);
    // Every macro replaced, case ignored, pass after pass until nothing changes; text in
    // braces that names no macro stays. A macro that keeps bringing itself back raises
    // "The replacements do not come to an end." and the path is not expanded.
    ZuString Expand(const ZuString& path) const;

    const ZuStringList& Names() const noexcept { return names_; }
    const ZuStringList& Values() const noexcept { return values_; }

private:
    ZuStringList names_;
    ZuStringList values_;
};
