#pragma once
// The windows around the maker's services: "Exchange now!", the preset window's automatic
// exchange, "Contact support", the preset submission and "Mail support". The plug-in editor
// calls these with its own product name, addresses and settings; each catches the services'
// errors and shows them in the boxes the commands use.

#include "core/ZuString.h"

#include <functional>

class ZuControl;
class ZuPresetManagerBase;
class ZuXMLItem;

// One exchange at url over the settings window: an information box with the result, an error
// box with the exchange's message.
void ZuRunExchangeNow(ZuPresetManagerBase& manager, const ZuString& url, ZuControl* settingsWindow);

// When the manager's exchange is due, one exchange over owner at its address; failures are
// dropped. True when presets were added (the preset window then reads the file again).
bool ZuRunDueExchange(ZuPresetManagerBase& manager, ZuControl* owner);

// "Contact support": the note window over menuControl; after OK the note goes to url with
// productName + " (prog)" in upper case; a failure shows over editorWindow.
void ZuRunNoteCommand(ZuControl* menuControl, ZuControl* editorWindow, const ZuString& url,
                      const ZuString& productName, const ZuString& checkCode);

// The preset submission: the window over menuControl; after OK store writes the current
// settings into the "preset" element, which goes to url with the author's fields.
void ZuRunPresetSubmission(ZuControl* menuControl, const std::function<void(ZuXMLItem&)>& store,
                           const ZuString& url, const ZuString& productName, const ZuString& checkCode);

// "Mail support": a new mail to address about productName; an information box when the desktop
// could not open one.
void ZuRunMailSupport(ZuControl* menuControl, const ZuString& address, const ZuString& productName);
