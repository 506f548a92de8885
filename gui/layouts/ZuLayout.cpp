#include "gui/layouts/ZuLayout.h"

ZuLayout::~ZuLayout() = default;

void ZuLayout::Detach(ZuControl*) {}
