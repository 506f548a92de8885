#pragma once
// The container both formats hand their hosts: the plug-in's "settings" document as UTF-8
// XML in a zlib stream (level 9). Reading also takes the plain document.

#include "io/ZuMemoryStream.h"

class ZuAudioPlugin;

// Stores the plug-in into a new "settings" document and writes it compressed at the stream's
// position. Throws what storing or writing throws.
void ZuWritePluginState(ZuAudioPlugin& plugin, ZuMemoryStream& stream);

// Loads a compressed or plain document from the stream's position into the plug-in.
// False, with the plug-in's state untouched, when the bytes are neither.
bool ZuReadPluginState(ZuAudioPlugin& plugin, ZuStream& stream);
