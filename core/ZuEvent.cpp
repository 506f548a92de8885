/*
 * Supplies the event templates' empty-queue error and thread yield out of line.
 */
#include "core/ZuEvent.h"

#include "core/ZuException.h"
#include "platform/ZuPlatformSync.h"

void ZuEventNothingPending() { ZuRaise(ZuException::Failure, "Index out of range."); }

void ZuEventYield() noexcept { ZuPlatform::YieldThread(); }
