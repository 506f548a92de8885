#pragma once

#include "core/ZuString.h"

// Framework paths: absolute (a leading '/'), '/' between levels, no trailing '/' except the
// root "/" itself. '\' is an ordinary character of a name, never a separator.
namespace ZuPath {

// Relative paths are taken relative to the current directory; one trailing '/' goes.
ZuString Normalize(const ZuString& path);
ZuString GetCurrentDirectory();
// Appends relative to directory, climbing one level for each leading "../"; the root is
// never climbed out of.
ZuString Join(const ZuString& directory, const ZuString& relative);
ZuString ChangeExtension(const ZuString& path, const ZuString& extension);
// The path as seen from base ("../" for each level of base not shared); the path itself
// when they share nothing; empty when they are equal. Levels match exactly (case counts).
ZuString MakeRelative(const ZuString& path, const ZuString& base);
// The part after the last '/' (the whole path when there is none).
ZuString GetFileName(const ZuString& path);
// The file name without its last extension.
ZuString GetFileTitle(const ZuString& path);
// The text after the file name's last '.'; empty when it has none.
ZuString GetExtension(const ZuString& path);
// The path without the extension of its file name (and its '.'); unchanged when the
// extension is empty.
ZuString RemoveExtension(const ZuString& path);
// The part before the last '/': "/" for an entry of the root, empty when there is no '/'.
ZuString ExtractDirectory(const ZuString& path);

} // namespace ZuPath
