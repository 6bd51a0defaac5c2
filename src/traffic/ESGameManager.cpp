#include "traffic/ESGameManager.h"
