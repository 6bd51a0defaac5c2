/*
 * Each frame passes the drive and both text meshes to the shared DriveTexts writer, then reports
 * the frame to HudFrameCounter; with no drive set it does neither.
 */
#include "shell/SpeddometerOut.h"

#include "platform/engine/Engine.h"
#include "shell/DriveTexts.h"
#include "shell/HudFrameCounter.h"

namespace lanesplit {

void SpeddometerOut::update() {
    const MotorbikeDrive* drive = bikeDrive.get();
    if (!drive) return;
    DriveTexts::write(*drive, Speedo.get(), Gear.get());
    engine().service<HudFrameCounter>().drawn(time().frameCount());
}

void SpeddometerOut::visitFields(FieldVisitor& v) {
    v.field("Speedo", Speedo);
    v.field("bikeDrive", bikeDrive);
    v.field("Gear", Gear);
}

}  // namespace lanesplit
