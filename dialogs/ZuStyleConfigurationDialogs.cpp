/*
 * Gives the style configuration code two callbacks, one that asks the user for a file and returns
 * its path and one that shows an error text.
 */
#include "dialogs/ZuStyleConfigurationDialogs.h"

#include "core/ZuException.h"
#include "dialogs/ZuFileDialog.h"
#include "dialogs/ZuFileTypeList.h"
#include "dialogs/ZuMessageDialogWindow.h"
#include "styles/ZuStyleConfiguration.h"

void ZuInstallStyleConfigurationDialogs() {
    ZuBaseStyleConfiguration::SetChooseFileHook([](const ZuBaseStyleConfiguration::FileChoice& choice) {
        ZuFileTypeList types;
        types.Add(choice.description, choice.extension);
        ZuFileDialog dialog(choice.dialogName, choice.save, choice.title, &types, ZuString(), 0);
        // Only result 1 counts as a choice; any other end returns a default-constructed string.
        if (dialog.ShowModal(choice.owner) != 1) return ZuString();
        return dialog.GetSelectedPath();
    });
    ZuBaseStyleConfiguration::SetShowErrorHook(
        [](ZuControl* owner, const ZuString& text) { ZuMessageDialogWindow::ShowError(text, owner); });
}
