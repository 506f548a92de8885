// What the test product gives the format entries of its plug-in file.

#include "ZuTestProduct.h"
#include "plugin/ZuPluginProduct.h"

ZuAudioPlugin* CreatePluginInstance() { return ZuTestProduct::Create(2); }

int32_t GetPluginUniqueID() { return ZuTestProduct::kUniqueID; }
