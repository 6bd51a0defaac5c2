/*
 * Fits sound, exhaust and contact effects onto the root object of an existing drive and returns
 * handles to the main parts. Three engine loops are rendered and handed to the drive first, then
 * the synthesizer and its bridge join the root. The flame object and the smoke follow, and last
 * the spark template with the contact component that refers to it. The order counts where a later
 * part takes a pointer to an earlier one: the flame particles must exist before the smoke manager,
 * and the template before the contact component.
 */
#include "rigs/DriveEffectsRig.h"

#include <string>

#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/effects/LensFlare.h"
#include "platform/effects/Light.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/outside/EngineSoundSynth.h"
#include "platform/outside/MotorbikeDrive.h"
#include "platform/render/Material.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "rider/ContactCollider.h"
#include "rider/EngineSoundBridge.h"
#include "rider/SmokeManager.h"

namespace lanesplit {

namespace {

constexpr float kOwnLoopLoad = 0.5f;  // throttle of the drive's own loops, 0..1

// Renders one loop at a fixed engine speed and hangs it on a child object of the root. The clip is
// stored under the root's name plus the sound's name, so a root "bike" with "idle engine" gives
// "bike idle engine", and bikes with different root names don't share a clip name.
GameObject& ownSound(Engine& engine, GameObject& root, const std::string& name, ClipSynth& synth,
                     const DriveEffectsTuning& t, float rpm) {
    AudioClip& clip = ClipSynth::store(engine, root.name() + " " + name,
                                       synth.engineLoop(t.engineVoice, rpm, kOwnLoopLoad, t.ownLoopSeconds));
    GameObject& sound = engine.scene().createObject(name, &root.transform());
    sound.addComponent<AudioSource>([&](AudioSource& s) {
        s.setClip(&clip);
        s.loop = true;
    });
    return sound;
}

// A particle system's drawn colour: the material of a renderer on its object.
void tint(Engine& engine, GameObject& object, const std::string& name, Color color) {
    Material& material = engine.service<AssetStore>().create<Material>(name, color);
    material.shader = "Transparent";
    object.addComponent<MeshRenderer>().setSharedMaterial(&material);
}

ParticleSystem& buildSparkTemplate(Engine& engine, const std::string& bikeName, const DriveEffectsTuning& t) {
    GameObject& holder = engine.scene().createObject(DriveEffectsRig::kTemplateHolderName);
    // Switched off before the template is created beneath it, so the sparks are inactive in the
    // hierarchy from the start and the template doesn't fire a burst itself.
    holder.setActive(false);
    GameObject& sparks = engine.scene().createObject(bikeName + " sparks", &holder.transform());
    tint(engine, sparks, bikeName + " spark glow", t.sparkColor);
    return sparks.addComponent<ParticleSystem>([&](ParticleSystem& p) {
        p.startLifetime = t.sparkLifetime;
        p.startSpeed = t.sparkSpeed;
        p.startSize = 0.03f;  // m, a hot fleck
        // Equal to the burst count below, so one whole burst fits: a burst of 20 gets room for 20
        // particles.
        p.maxParticles = t.sparkBurst;
        p.gravityModifier = t.sparkGravity;
        p.shapeRotation = {-90.0f, 0.0f, 0.0f};  // the burst's axis straight up
        p.shapeAngle = t.sparkSpread;
        // With no continuous rate, the burst is the only source of particles.
        p.emissionSettings.rateOverTime = 0.0f;
        p.emissionSettings.burstCount = t.sparkBurst;
    });
}

}  // namespace

DriveEffectsRig DriveEffectsRig::add(Engine& engine, MotorbikeDrive& drive, const DriveEffectsTuning& t) {
    DriveEffectsRig rig;
    GameObject& root = drive.gameObject();
    const std::string& name = root.name();

    // One generator serves all three loops, so a single seed governs them.
    ClipSynth clips(t.soundSeed);
    drive.bikeSounds.IdleEngine = &ownSound(engine, root, "idle engine", clips, t, t.ownIdleRPM);
    drive.bikeSounds.LowEngine = &ownSound(engine, root, "low engine", clips, t, t.ownLowRPM);
    drive.bikeSounds.HighEngine = &ownSound(engine, root, "high engine", clips, t, t.ownHighRPM);
    rig.synth = &root.addComponent<EngineSoundSynth>([&](EngineSoundSynth& s) {
        s.engineSound = t.engineVoice;
        s.shiftCut = t.shiftCut;
        s.limiterRate = t.limiterRate;
    });
    rig.bridge = &root.addComponent<EngineSoundBridge>([&](EngineSoundBridge& b) {
        b.bikeDrive = &drive;
        b.bike = &root;
    });

    // The flame at the pipe: no particles of its own here, a light whose flare the smoke manager
    // takes off.
    GameObject& flame = engine.scene().createObject("exhaust flame", &root.transform());
    flame.transform().setLocalPosition(t.flamePosition);
    // The flame must not start by itself; its particle system is handed to the smoke manager
    // below.
    ParticleSystem& flameParticles =
        flame.addComponent<ParticleSystem>([](ParticleSystem& p) { p.playOnAwake = false; });
    GameObject& glow = engine.scene().createObject("flame light", &flame.transform());
    glow.addComponent<Light>([](Light& l) {
        l.color = {1.0f, 0.5f, 0.1f, 1.0f};
        l.intensity = 1.5f;
        l.range = 3.0f;  // m
    });
    glow.addComponent<LensFlare>();

    rig.smoke = &root.addComponent<ParticleSystem>([&](ParticleSystem& p) {
        p.startLifetime = t.smokeLifetime;
        // Speed, size and emission rate start at the same minimums the smoke manager receives
        // below, so the smoke begins at the bottom of the manager's ranges.
        p.startSpeed = t.minSpeed;
        p.startSize = t.minSize;
        p.maxParticles = t.smokeMaxParticles;
        // The tuning gives the rise as a positive share, and the sign is turned here: a rise of
        // 0.1 becomes a gravity modifier of -0.1, a tenth of gravity upwards.
        p.gravityModifier = -t.smokeRise;
        p.shapePosition = t.exhaustPosition;
        p.shapeRotation = t.exhaustRotation;
        p.shapeAngle = t.smokeSpread;
        p.emissionSettings.rateOverTime = t.minEmission;
    });
    rig.smokeManager = &root.addComponent<SmokeManager>([&](SmokeManager& s) {
        s.flame = &flameParticles;
        s.minEmission = t.minEmission;
        s.maxEmission = t.maxEmission;
        s.minSize = t.minSize;
        s.maxSize = t.maxSize;
        s.minSpeed = t.minSpeed;
        s.maxSpeed = t.maxSpeed;
    });

    // The template lives under its own holder, which has no parent, so it is not part of the
    // bike's hierarchy.
    rig.sparkTemplate = &buildSparkTemplate(engine, name, t);
    rig.contact = &root.addComponent<ContactCollider>([&](ContactCollider& c) {
        c.ContactParticles = rig.sparkTemplate;
        c.VelToSpawnParticles = t.sparkMinSlide;
        c.Delay = t.sparkCoolDown;
    });
    return rig;
}

}  // namespace lanesplit
