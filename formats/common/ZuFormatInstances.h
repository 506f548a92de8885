#pragma once
// One count of live plug-in instances over both formats: the module outlives every instance
// of either, and goes with the last one.

#include <cstdint>

// Called by an adapter once it owns its plug-in.
void ZuFormatInstanceAdded() noexcept;
// Called when an adapter is destroyed; at 0 the module is destroyed (the next entry call
// creates it again).
void ZuFormatInstanceRemoved() noexcept;
int32_t ZuFormatInstanceCount() noexcept;
