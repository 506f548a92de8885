#include "gui/widgets/ZuCaptionButton.h"

// The style's button goes while the descriptor is still whole.
ZuCaptionButton::~ZuCaptionButton() { attachments.Clear(); }
