/*
 * Equips a finished bike root with sound and skid marks. add() first makes the five clips, then
 * the engine source and BikeAudio that use them, then the mark template, and last BikeSkid, which
 * needs that template. The returned rig only points at what was made; the objects belong to the
 * scene.
 */
#include "rigs/BikeEffectsRig.h"

#include <string>

#include "platform/audio/AudioClip.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/ClipSynth.h"
#include "platform/engine/Engine.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/resources/AssetStore.h"
#include "platform/scene/Transform.h"
#include "rider/BikeAudio.h"
#include "rider/BikeSkid.h"
#include "rider/SkidMarksDestr.h"

namespace lanesplit {

namespace {

GameObject& buildMarkTemplate(Engine& engine, const std::string& bikeName, const BikeEffectsTuning& t) {
    Scene& scene = engine.scene();
    GameObject& holder = scene.createObject(BikeEffectsRig::kTemplateHolderName);
    // Switched off before the mark is created beneath it, so the mark is never active in the
    // hierarchy and its fade does not run on the template itself.
    holder.setActive(false);
    GameObject& mark = scene.createObject(bikeName + " skidmark", &holder.transform());
    AssetStore& assets = engine.service<AssetStore>();
    Mesh& quad = assets.create<Mesh>("decal", 1);
    // The decal lies flat: width along x, length along z, no height.
    quad.size = {t.markWidth, 0.0f, t.markLength};
    Material& rubber = assets.create<Material>(bikeName + " skid rubber", t.markColor);
    rubber.shader = "Transparent";
    mark.addComponent<MeshFilter>([&](MeshFilter& f) { f.sharedMesh = &quad; });
    mark.addComponent<MeshRenderer>().setSharedMaterial(&rubber);
    // Takes the same width and length as the quad above; the two have to stay equal for mesh and
    // decal to match.
    mark.addComponent<DecalMesh>([&](DecalMesh& d) {
        d.width = t.markWidth;
        d.length = t.markLength;
    });
    // Copies of the mark start out with these values, so lifetime and fade are set once, here.
    mark.addComponent<SkidMarksDestr>([&](SkidMarksDestr& fade) {
        fade.destoryThisTime = t.markLifetime;
        fade.alphaFade = t.markFade;
    });
    return mark;
}

}  // namespace

BikeEffectsRig BikeEffectsRig::add(Engine& engine, GameObject& bikeRoot, const BikeEffectsTuning& t) {
    BikeEffectsRig rig;
    const std::string& name = bikeRoot.name();
    ClipSynth synth(t.soundSeed);
    // Each clip name starts with the bike's name, which keeps the clips of differently named bikes
    // apart.
    AudioClip& start = ClipSynth::store(engine, name + " engine start",
                                        synth.engineStart(t.engineVoice, t.idleLoopRPM, t.startSeconds));
    AudioClip& idle = ClipSynth::store(engine, name + " idle loop",
                                       synth.engineLoop(t.engineVoice, t.idleLoopRPM, t.idleLoopLoad, t.loopSeconds));
    // Same voice and length as the idle loop; only engine speed and load differ.
    AudioClip& high = ClipSynth::store(engine, name + " high loop",
                                       synth.engineLoop(t.engineVoice, t.highLoopRPM, t.highLoopLoad, t.loopSeconds));
    AudioClip& click = ClipSynth::store(engine, name + " gear click", synth.gearClick());
    AudioClip& skid = ClipSynth::store(engine, name + " skid", synth.skid(t.skidSeconds));

    // The bike's own engine source comes first on its root: BikeAudio plays the idle loop on it.
    bikeRoot.addComponent<AudioSource>([](AudioSource& s) {
        s.playOnAwake = false;
        s.loop = true;
    });
    rig.audio = &bikeRoot.addComponent<BikeAudio>([&](BikeAudio& a) {
        a.engineStartSound = &start;
        a.gearingSound = &click;
        a.IdleRPM = &idle;
        a.highRPM = &high;
        a.skid = &skid;
    });
    // Has to come before BikeSkid, whose setup below dereferences rig.markTemplate.
    rig.markTemplate = &buildMarkTemplate(engine, name, t);
    rig.skid = &bikeRoot.addComponent<BikeSkid>([&](BikeSkid& s) {
        s.skidMarkDecal = &rig.markTemplate->transform();
        s.maxMarks = t.maxMarks;
    });
    return rig;
}

}  // namespace lanesplit
