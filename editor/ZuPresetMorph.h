#pragma once
// The editor half of ABCD morphing: the maker plug-in's morph handler runs the morphing window
// and asks its question through what this installs.

// Sets the maker plug-in's morph seam to the ABCD window (run modally over the button's control)
// and the message box's yes/no question.
void ZuInstallPresetMorph() noexcept;
