#pragma once

#include "core/ZuList.h"
#include "core/ZuStringFormatter.h"

// The point lists of poly-lines and polygons: integer points in drawing order.
using ZuPointList = ZuList<ZuVector2DT<int>>;
