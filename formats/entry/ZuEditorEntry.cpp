/*
 * Installs the editor side at most once and releases its connection; both functions are empty
 * under ZU_PLUGIN_FILE_NO_EDITOR.
 */
#include "formats/entry/ZuEditorEntry.h"

#include "core/ZuException.h"
#include "plugin/ZuPluginProduct.h"
#ifndef ZU_PLUGIN_FILE_NO_EDITOR
#include "editor/ZuPluginEditor.h"
#endif

#include <mutex>

__attribute__((weak)) void ZuInstallProductEditor() {}

void ZuPluginFileInstallEditor() {
#ifndef ZU_PLUGIN_FILE_NO_EDITOR
    // Without the editor support both formats report no editor.
    if (!ZuProductFeatures().editor) return;
    // Reached only with the editor feature on, so an earlier call without it does not use up the
    // flag.
    static std::once_flag once;
    std::call_once(once, [] {
        ZuGuardedVoid("ZuPluginFileInstallEditor", [] {
            ZuInstallPluginEditor();
            ZuInstallProductEditor();
        });
    });
#endif
}

void ZuPluginFileReleaseConnection() {
#ifndef ZU_PLUGIN_FILE_NO_EDITOR
    ZuGuardedVoid("ZuPluginFileReleaseConnection", [] { ZuReleaseEditorConnection(); });
#endif
}
