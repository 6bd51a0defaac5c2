/*
 * Keeps CanSpawn up to date from the player's distance and from the trigger volume; whichever
 * handler runs last decides its value. The handlers share greater: while the player is inside the
 * radius it stops a trigger exit from lifting the refusal, and it tells fixedUpdate that a release
 * is still due. CallSpawn applies a separate rule based on the player's view direction. The gizmo
 * handlers serve the editor, clearing or marking the target node.
 */
#include "traffic/ESGateWaySpawnSetup.h"

#include "platform/engine/Engine.h"
#include "platform/gizmos/Gizmos.h"
#include "platform/physics/Collider.h"
#include "platform/scene/Scene.h"

namespace lanesplit {

float ESGateWaySpawnSetup::CalculateDistance(Vector3 currentposition, Vector3 targetposition) {
    return (targetposition - currentposition).sqrMagnitude();
}

void ESGateWaySpawnSetup::start() {
    CanSpawn = true;
    GameObject* player = scene().findWithTag("Player");
    // With no player in the scene, fixedUpdate does nothing and the trigger callbacks alone set
    // CanSpawn.
    playertransform = player ? &player->transform() : nullptr;
}

// Near-player rule: refuse inside the radius, free once at the first step after leaving it.
void ESGateWaySpawnSetup::fixedUpdate() {
    const Transform* player = playertransform.get();
    if (!player) return;
    // Squared to match CalculateDistance: 50 m becomes 2500.
    const float limit = m_DistApartFromPlayer * m_DistApartFromPlayer;
    if (CalculateDistance(transform().position(), player->position()) < limit) {
        greater = true;
        CanSpawn = false;
    } else if (greater) {
        // Clearing greater makes this release happen once, so later steps do not overwrite a
        // refusal made by the trigger callbacks.
        CanSpawn = true;
        greater = false;
    }
}

void ESGateWaySpawnSetup::onTriggerEnter(Collider& other) {
    CanSpawn = false;
    // Kept after the collider leaves, so the re-check measures to where the last entrant is now.
    obj = &other.transform();
}

void ESGateWaySpawnSetup::onTriggerStay(Collider& other) {
    (void)other;
    // Refuses again while something stays inside, so a release by another collider's exit or by
    // the distance rule does not last.
    CanSpawn = false;
}

void ESGateWaySpawnSetup::onTriggerExit(Collider& other) {
    (void)other;
    // With the player still near, the refusal stands and fixedUpdate lifts it later.
    if (!greater) CanSpawn = true;
}

void ESGateWaySpawnSetup::CallSpawn() {
    const Vector3 here = transform().position();
    if (const Transform* player = playertransform.get()) {
        // 0 degrees means the gateway is straight ahead of the player, 180 straight behind.
        const float angle = Vector3::angle(player->forward(), here - player->position());
        if (angle > m_SpawnAngle) {
            greater = true;
            if (obj) {
                spawnme();
                return;
            }
            // Out of view and with no entrant recorded, the near-player radius is the only limit.
            CanSpawn = CalculateDistance(here, player->position()) > m_DistApartFromPlayer * m_DistApartFromPlayer;
            return;
        }
        greater = false;
        // In view, an entrant within 20 m refuses outright; otherwise the player must be more than
        // 200 m away, compared as 40000.
        if (obj && CalculateDistance(here, obj->position()) <= distanceapart * distanceapart) {
            CanSpawn = false;
        } else {
            CanSpawn = CalculateDistance(here, player->position()) > LineOfSight * LineOfSight;
        }
        return;
    }
    if (greater && obj) spawnme();
    else CanSpawn = false;
}

void ESGateWaySpawnSetup::spawnme() {
    const Vector3 here = transform().position();
    // Reads obj without a check, so callers test it first. The comparison is strict: at exactly 20
    // m, 400 > 400 fails and the gateway refuses.
    const bool clearOfEntrant = CalculateDistance(here, obj->position()) > distanceapart * distanceapart;
    if (const Transform* player = playertransform.get()) {
        CanSpawn = clearOfEntrant &&
                   CalculateDistance(here, player->position()) > m_DistApartFromPlayer * m_DistApartFromPlayer;
    } else {
        CanSpawn = clearOfEntrant;
    }
}

void ESGateWaySpawnSetup::AddTarget() {
    // While add is set, remove stays pending; it is carried out at the first gizmo draw after add
    // is cleared.
    if (!add && remove) {
        TargetNode = nullptr;
        remove = false;
    }
}

void ESGateWaySpawnSetup::onDrawGizmos() { AddTarget(); }

void ESGateWaySpawnSetup::onDrawGizmosSelected() {
    if (!TargetNode) return;
    Gizmos& gizmos = engine().service<Gizmos>();
    gizmos.color = Color::red();
    gizmos.drawWireSphere(TargetNode->position(), 6.0f);
}

void ESGateWaySpawnSetup::visitFields(FieldVisitor& v) {
    v.field("CanSpawn", CanSpawn);
    v.field("distanceapart", distanceapart);
    v.field("m_DistApartFromPlayer", m_DistApartFromPlayer);
    v.field("m_SpawnAngle", m_SpawnAngle);
    v.field("LineOfSight", LineOfSight);
    v.field("findplayer", findplayer);
    v.field("playertransform", playertransform);
    v.field("obj", obj);
    v.field("add", add);
    v.field("remove", remove);
    v.field("done", done);
    v.field("temptrans", temptrans);
    v.field("greater", greater);
    v.field("TargetNode", TargetNode);
}

}  // namespace lanesplit
