#include "shell/Speddometer.h"

#include "platform/engine/Engine.h"
#include "platform/math/Mathf.h"
#include "shell/DriveTexts.h"
#include "shell/HudFrameCounter.h"

namespace lanesplit {

void Speddometer::update() {
    const MotorbikeDrive* drive = bikeDrive.get();
    if (!drive) return;
    // An engine speed that is not a number reads as 0 rather than turning the needle to NaN.
    const float rpm = std::isfinite(drive->motorRPM) ? drive->motorRPM : 0.0f;
    thisAngle = Mathf::clamp(rpm / kRpmPerDegree, 0.0f, kMaxNeedleAngle);
    DriveTexts::write(*drive, Speedo.get(), Gear.get());
    if (Transform* needle = NeedleRPM.get()) needle->setLocalRotation(Quaternion::euler(0.0f, 0.0f, -thisAngle));
    engine().service<HudFrameCounter>().drawn(time().frameCount());
}

void Speddometer::visitFields(FieldVisitor& v) {
    v.field("Speedo", Speedo);
    v.field("bikeDrive", bikeDrive);
    v.field("NeedleRPM", NeedleRPM);
    v.field("thisAngle", thisAngle);
    v.field("Gear", Gear);
}

}  // namespace lanesplit
