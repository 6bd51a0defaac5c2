/*
 * Matches the ground under each wheel to a list of surfaces and changes the wheel's friction when
 * the match changes. start() saves the wheels' own curves and sizes the lists by wheel and by
 * surface that fixedUpdate() relies on, so it must run first. Each step goes through the wheels,
 * marks the surfaces that need particles, then switches the emitters to fit those marks.
 */
#include "outside/TrafficCarSurface.h"

#include <algorithm>
#include <cmath>

#include "platform/effects/EmissionModule.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/physics/Collider.h"
#include "platform/physics/WheelCollider.h"
#include "platform/physics/WheelHit.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"
#include "traffic/ESSurfacePreset.h"

namespace lanesplit {

namespace {

// The values are passed by position, so their order must stay the one WheelFrictionCurve takes
// them in.
WheelFrictionCurve curveOf(const ForwardSlip& s) {
    return {s.extremumslip, s.extremumvalue, s.asymptoteslip, s.asymptotevalue, s.Stiffness};
}
WheelFrictionCurve curveOf(const SideSlip& s) {
    return {s.extremumslip, s.extremumvalue, s.asymptoteslip, s.asymptotevalue, s.Stiffness};
}

}  // namespace

int TrafficCarSurface::surfaceOf(const GameObject& ground) const {
    if (!preset) return kNoSurface;
    const std::vector<AddSurface>& surfaces = preset->addsurface;
    for (std::size_t i = 0; i < surfaces.size(); ++i) {
        const AddSurface& s = surfaces[i];
        // An empty TerrainName is not compared, since it would equal the name of an unnamed
        // object.
        const bool match = s.IsTerrain ? (s.ActiveTerrain.get() == &ground ||
                                          (!s.TerrainName.empty() && ground.name() == s.TerrainName))
                                       : (!s.TagName.empty() && ground.compareTag(s.TagName));
        if (match) return static_cast<int>(i);
    }
    return kNoSurface;
}

void TrafficCarSurface::start() {
    ownForward_.clear();
    ownSideways_.clear();
    for (const Ref<WheelCollider>& wheel : wheels) {
        // An empty wheel slot still gets a default curve, so an index means the same wheel in
        // every list.
        ownForward_.push_back(wheel ? wheel->forwardFriction : WheelFrictionCurve{});
        ownSideways_.push_back(wheel ? wheel->sidewaysFriction : WheelFrictionCurve{});
    }
    wheelSurfaces.assign(wheels.size(), GrougSurfaces{kNoSurface});
    const std::size_t count = preset ? preset->addsurface.size() : 0;
    driven_.assign(count, 0);
    emitting_.assign(count, 0);
    if (!preset) return;
    for (AddSurface& surface : preset->addsurface) {
        if (surface.Particles || !surface.ParticleTemplate) continue;
        GameObject& copy = scene().instantiate(surface.ParticleTemplate->gameObject());
        // The copy is stored in the preset itself, so another car sharing that preset finds
        // Particles filled and uses the same system.
        surface.Particles = copy.getComponent<ParticleSystem>();
    }
}

void TrafficCarSurface::apply(WheelCollider& wheel, std::size_t index, int surface) {
    const AddSurface* s = surface == kNoSurface ? nullptr : &preset->addsurface[static_cast<std::size_t>(surface)];
    // A surface that brings no curves restores the wheel's own, so grip from the previous surface
    // does not carry over.
    if (s && s->usewheelfrictincurve) {
        wheel.forwardFriction = curveOf(s->forwardslip);
        wheel.sidewaysFriction = curveOf(s->sideslip);
    } else {
        wheel.forwardFriction = ownForward_[index];
        wheel.sidewaysFriction = ownSideways_[index];
    }
}

void TrafficCarSurface::fixedUpdate() {
    // The flags by surface were sized in start(); if the preset's list has changed length since,
    // they no longer fit it and the step does nothing.
    if (!preset || preset->addsurface.size() != driven_.size()) return;
    std::fill(emitting_.begin(), emitting_.end(), 0);
    WheelHit hit;
    for (std::size_t i = 0; i < wheels.size() && i < wheelSurfaces.size(); ++i) {
        WheelCollider* wheel = wheels[i].get();
        if (!wheel || !wheel->getGroundHit(hit) || !hit.collider) continue;  // in the air: keep the last surface
        const int surface = surfaceOf(hit.collider->gameObject());
        // Curves are written only on a change: a wheel rolling from surface 0 to surface 2 gets
        // them once, not on each step it stays there.
        if (surface != wheelSurfaces[i].currentsurface) {
            apply(*wheel, i, surface);
            wheelSurfaces[i].currentsurface = surface;
        }
        if (surface == kNoSurface) continue;
        const auto index = static_cast<std::size_t>(surface);
        driven_[index] = 1;
        AddSurface& s = preset->addsurface[index];
        // Combined slip is the length of the two slips taken as a vector: 0.3 forward and 0.4
        // sideways give 0.5.
        const float slip = std::hypot(hit.forwardSlip, hit.sidewaysSlip);
        // Each surface has one particle system, so the first slipping wheel in list order places
        // it for this step and later ones are passed over.
        if (s.EmitParticle && s.Particles && slip > particleSlip && !emitting_[index]) {
            emitting_[index] = 1;
            s.Particles->transform().setPosition(hit.point);
        }
    }
    // This also runs when no wheel touches the ground, which turns the emitters off.
    for (std::size_t i = 0; i < emitting_.size(); ++i) {
        AddSurface& s = preset->addsurface[i];
        if (s.EmitParticle && s.Particles) s.Particles->emission().setEnabled(emitting_[i] != 0);
    }
}

void TrafficCarSurface::visitFields(FieldVisitor& v) {
    v.required("preset", preset);
    v.field("wheels", wheels);
    v.field("particleSlip", particleSlip);
    v.field("wheelSurfaces", wheelSurfaces);
}

}  // namespace lanesplit
