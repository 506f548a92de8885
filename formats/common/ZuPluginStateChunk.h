#pragma once
// The container both formats hand their hosts: the plug-in's "settings" document as UTF-8
// XML in a zlib stream (level 9). Reading also takes the plain document.

#include "io/ZuMemoryStream.h"
#include "io/xml/ZuXMLLimits.h"

class ZuAudioPlugin;

// A plug-in's state is tens of kilobytes. A host's bytes may cost no more than these before
// they are refused: the chunk as given (compressed or plain), its inflated text and its nodes.
namespace ZuPluginStateLimits {
constexpr int64_t MaxBytes = ZuXMLLimits::MaxDocumentBytes / 8;
constexpr int64_t MaxNodes = ZuXMLLimits::MaxNodes / 16;
constexpr ZuXMLLimits::Bounds Bounds{ZuXMLLimits::MaxDepth, MaxNodes, MaxBytes};
} // namespace ZuPluginStateLimits

// Stores the plug-in into a new "settings" document and writes it compressed at the stream's
// position. Throws what storing or writing throws.
void ZuWritePluginState(ZuAudioPlugin& plugin, ZuMemoryStream& stream);

// Loads a compressed or plain "settings" document from the stream's position to its end into
// the plug-in. False, with the plug-in's state untouched, when the bytes are neither, hold
// another document, or pass the bounds above.
bool ZuReadPluginState(ZuAudioPlugin& plugin, ZuStream& stream);
