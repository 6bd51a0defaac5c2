#pragma once
// A game component talking to OpenAL itself instead of through the audio area: refused.
#include <AL/al.h>
