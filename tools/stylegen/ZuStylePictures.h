#pragma once

#include "tools/stylegen/ZuStyleArt.h"

#include <cstdint>
#include <string>

namespace ZuStyleArt {

// 16 × 16, by the standard icon's name.
ZuBitmap DrawIcon(const std::string& name);
// 32 × 32, by the standard bitmap's name.
ZuBitmap DrawMessageBitmap(const std::string& name);
// 32 × 32, by the standard cursor's name, with its hot spot.
ZuBitmap DrawCursor(const std::string& name, int32_t& hotX, int32_t& hotY);
// The layer pictures of the rotator and the knob: "rotatorface", "knobface", "pointer".
ZuBitmap DrawControlPicture(const std::string& name);

} // namespace ZuStyleArt
