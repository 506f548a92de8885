#pragma once
// The file dialog and the error box for the style configuration windows, which sit below the
// dialogs: the GUI's owner installs them once its dialogs exist.

void ZuInstallStyleConfigurationDialogs();
