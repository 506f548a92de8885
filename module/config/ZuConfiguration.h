#pragma once

#include "core/ZuString.h"
#include "core/ZuStringFormatter.h"
#include "io/xml/ZuXMLItem.h"

// The two configuration files: XML documents whose root "Configuration" holds the values as
// attributes. Every access reads the whole file; every change reads it, sets one value and
// writes it whole again (to a temporary file renamed over it, the read-modify-write under an
// advisory lock, so that two plug-ins changing values at once keep both changes). A missing,
// unreadable or broken file reads as empty; only a change writes.

// "ZuPluginConfiguration.xml" in the user's application-data folder, shared by every plug-in.
class ZuPluginConfiguration {
public:
    static ZuString GetFileName();
    // Never fails: on any error the item is left empty, named "Configuration".
    static void Load(ZuXMLItem& item);
    // Names the root "Configuration" and writes the pretty "utf-8" form; errors propagate.
    static void Save(ZuXMLItem& item);

    // "Surround": 0 when absent; only the lowest byte of the number counts.
    static bool IsSurroundEnabled();
    static void SetSurroundEnabled(bool enabled);
    // "ConfirmationEnabled": 1 when absent.
    static bool IsConfirmationEnabled();
    static void SetConfirmationEnabled(bool enabled);
    // "OnlinePresetExchange": 0 when absent, and then written as 0 when writeDefault is set
    // (errors of that writing are dropped).
    static bool IsOnlinePresetExchangeEnabled(bool writeDefault);
    static void SetOnlinePresetExchangeEnabled(bool enabled);
    // "TabletMode": flag becomes (value != 0) when present and is left as it is otherwise.
    // Errors are dropped.
    static void LoadTabletMode(bool& flag);
    static void SaveTabletMode(bool flag);
};

// "GlobalConfiguration.xml" in the data folder of this file's module: the stored default
// settings, the default editor size of each product and the editor mode.
class ZuGlobalConfiguration {
public:
    // Raises "The module has not been created." (code 0) before the module exists.
    static ZuString GetFileName();
    static void Load(ZuXMLItem& item);
    static void Save(ZuXMLItem& item);

    // "DefaultSize" + productName as "width,height"; 0 x 0 when absent.
    static ZuVector2DT<int> GetDefaultSize(const ZuString& productName);
    static void SetDefaultSize(const ZuString& productName, const ZuVector2DT<int>& size);
    // The text of "EditorMode" ("Sliders" or "Knobs" as written); false when absent.
    static bool GetEditorMode(ZuString& identifier);
    static void SetEditorMode(const ZuString& identifier);
    // The settings document (root "Settings") stored compressed in the child "DefaultSettings".
    static void StoreDefaultSettings(const ZuXMLItem& settings);
    // Loads the stored document into settings; false when there is none or it cannot be read.
    static bool LoadDefaultSettings(ZuXMLItem& settings);
};

// A change waits this long for another writer's lock on the file. When the lock cannot be had
// the change raises "Configuration file \"{0}\" is locked by another writer." (code 257),
// leaves the file as it was and is kept in memory: the next change of that file writes it too.
// So does a change whose saving failed.
constexpr int32_t ZuConfigurationLockWaitMs = 5000;
// Sets that wait (for tests, and hosts that cannot wait so long).
void ZuSetConfigurationLockWait(int32_t ms) noexcept;

// "{0.6},{1.6}" of width and height: two decimal integers, e.g. "900,600".
ZuString ZuSizeToText(const ZuVector2DT<int>& size);
