/*
 * Runs a mark's life: start() takes the material and its first colour, update() fades it, and the
 * end comes either from a scheduled destroy or from the endsAt_ check.
 */
#include "rider/SkidMarksDestr.h"

#include "platform/render/MeshRenderer.h"
#include "platform/scene/Scene.h"
#include "platform/time/Time.h"

namespace lanesplit {

void SkidMarksDestr::onEnable() {
    // A reused mark coming back: a fresh life from its first colour.
    if (hasStarted() && reusable_) beginLife();
}

void SkidMarksDestr::start() {
    if (MeshRenderer* renderer = getComponentInChildren<MeshRenderer>()) skidMat = renderer->material();
    if (skidMat) firstColor_ = skidMat->color;
    // keepForReuse() has to be called before this point, or the destroy is already scheduled.
    if (reusable_) beginLife();
    else scene().destroy(gameObject(), float(destoryThisTime));
}

void SkidMarksDestr::beginLife() {
    if (skidMat) skidMat->color = firstColor_;
    // With a lifetime of 3, a life begun at 12.5 ends at 15.5.
    endsAt_ = time().time() + double(destoryThisTime);
}

void SkidMarksDestr::update() {
    if (reusable_ && time().time() >= endsAt_) {
        gameObject().setActive(false);
        return;
    }
    if (!skidMat) return;
    Color c = skidMat->color;
    // Taken per frame, not per second: 0.001 over 180 frames removes 0.18.
    c.a -= alphaFade;
    skidMat->color = c;
}

void SkidMarksDestr::visitFields(FieldVisitor& v) {
    v.field("destoryThisTime", destoryThisTime);
    v.field("alphaFade", alphaFade);
    v.field("color", color);
    v.field("skidMat", skidMat);
}

}  // namespace lanesplit
