#pragma once
// A game component reaching into the physics area's Bullet-facing headers: refused.
#include "platform/physics/bullet/PhysicsWorld.h"
