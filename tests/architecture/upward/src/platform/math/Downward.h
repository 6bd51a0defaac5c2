#pragma once
// The engine layer including only itself: the layer check accepts this file.
#include "platform/math/Vector3.h"
