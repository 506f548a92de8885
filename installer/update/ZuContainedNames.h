#pragma once

#include "core/ZuString.h"

class ZuXMLItem;

// Names that a downloaded document places below a folder of ours: relative, without a drive,
// and without a ".." level ('/' and '\' both separate levels here, as they do where the
// documents are made). ZuPath::Join climbs out for "..", so every such name is checked first.
namespace ZuContainedNames {

bool IsContained(const ZuString& name, bool allowEmpty = false);
// Every "file" and "dir" below group (at any depth) has a contained "name" (a file's may be
// empty: it takes the group's "path", whose last level must then be contained too).
bool GroupIsContained(const ZuXMLItem& group);
// The same for a group whose empty file names take groupPath's last level.
bool EntriesContained(const ZuXMLItem& group, const ZuString& groupPath);

} // namespace ZuContainedNames
