#pragma once

#include "core/ZuString.h"
#include "core/system/ZuDateTime.h"

#include <cstdint>

// The size and time texts of the update manager and the downloader; never translated.
// A unit is used from ten of it on: 10239 B, 10 kB, 10239 kB, 10 MB, 10239 MB, 10 GB.
ZuString ZuFileSizeText(int64_t size);
// "5.3.2012 9:05:07"
ZuString ZuFileTimeText(const ZuDateTime& time);
