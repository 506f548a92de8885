#include "values/storage/ZuValueXml.h"

#include "core/ZuException.h"

// Until the element tree is part of the build, storage reports that it is not available.
namespace {
[[noreturn]] void Unavailable() { ZuRaise(ZuException::NotImplemented, "Service \"{0}\" is not implemented.", "ZuXMLItem"); }
} // namespace

namespace ZuValueXml {
bool Find(ZuXMLItem&, const ZuString&, ZuString&) { Unavailable(); }
void Set(ZuXMLItem&, const ZuString&, const ZuString&) { Unavailable(); }
void SetDouble(ZuXMLItem&, const ZuString&, double) { Unavailable(); }
void SetFloat(ZuXMLItem&, const ZuString&, float) { Unavailable(); }
void SetInt(ZuXMLItem&, const ZuString&, int32_t) { Unavailable(); }
void SetInt64(ZuXMLItem&, const ZuString&, int64_t) { Unavailable(); }
} // namespace ZuValueXml
