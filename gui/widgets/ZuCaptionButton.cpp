#include "gui/widgets/ZuCaptionButton.h"

ZuCaptionButton::~ZuCaptionButton() = default;
