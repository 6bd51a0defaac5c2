#pragma once

#include "platform/physics/Joint.h"

namespace lanesplit {

// Holds the two bodies in the relative pose they had when the joint was built.
class FixedJoint : public ComponentOf<FixedJoint, Joint> {};

}  // namespace lanesplit
