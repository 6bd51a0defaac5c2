#pragma once

#include "platform/math/Vector3.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

// A spawn gateway beside a road: names the first path node of the cars placed here and keeps
// `CanSpawn`, which refuses while the player is near or while anything is inside the gateway's
// trigger volume, so cars neither pop up in front of the player nor on top of another car.
class ESGateWaySpawnSetup : public ComponentOf<ESGateWaySpawnSetup> {
public:
    bool CanSpawn = true;                 // a car may be placed here now
    float distanceapart = 20.0f;          // m: least distance to the last entrant (view-cone re-check)
    float m_DistApartFromPlayer = 50.0f;  // m: refuses while the player is closer than this
    float m_SpawnAngle = 50.0f;           // degrees: half-angle of the player's view cone
    float LineOfSight = 200.0f;           // m: inside the view cone, spawns only beyond this
    bool findplayer = true;               // no step reads it
    Ref<Transform> playertransform;       // the player's bike, found before the first frame
    Ref<Transform> obj;                   // last collider that entered the trigger volume
    bool add = false;                     // editor command flag: blocks `remove` while set
    bool remove = false;                  // one-shot editor command: clear TargetNode
    bool done = false;                    // no step reads it
    Ref<Transform> temptrans;             // no step reads it
    bool greater = false;                 // player within m_DistApartFromPlayer / outside the cone
    Ref<Transform> TargetNode;            // first node for cars placed here

    // The view-cone re-check; nothing in the game calls it.
    void CallSpawn();
    void spawnme();
    // Squared distance, no square root.
    static float CalculateDistance(Vector3 currentposition, Vector3 targetposition);

    void start() override;
    void fixedUpdate() override;
    void onTriggerEnter(Collider& other) override;
    void onTriggerStay(Collider& other) override;
    void onTriggerExit(Collider& other) override;
    void onDrawGizmos() override;
    void onDrawGizmosSelected() override;
    void visitFields(FieldVisitor& v) override;

private:
    void AddTarget();
};

}  // namespace lanesplit
