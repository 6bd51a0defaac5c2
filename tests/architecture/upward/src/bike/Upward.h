#pragma once
// A game component that reaches up into the scenes: the layer check must refuse this file.
#include "scenes/ProvingGround.h"
