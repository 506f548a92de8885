#pragma once

#include <cstdint>

class ZuXMLItem;

// Whole documents on the clipboard; they live with the XML items, above the stream entries.
namespace ZuClipboard {

// The item's compact UTF-8 document under format.
void SetXml(uint32_t format, const ZuXMLItem& item);
// The format's bytes parsed into item. Throws "No data present in clipboard." when the format is
// not there, and "The XML does not contain any elements." for bytes without an element.
void GetXml(uint32_t format, ZuXMLItem& item);

} // namespace ZuClipboard
