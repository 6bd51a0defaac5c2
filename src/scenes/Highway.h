#pragma once

#include "platform/math/Quaternion.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

class Engine;
class Transform;

// The highway: a closed circuit of about 3.1 km with two lanes each way, two long gentle bends
// and two tight ones the traffic must slow for, a slip road that leaves the inner carriageway and
// rejoins it with a dead-end spur off it, a path-node chain per lane, spawn gateways along both
// carriageways, a traffic spawn manager with a saloon, a van and a small truck, a race director
// that switches the traffic on and shows an interstitial at the race start, the ads manager, a
// race HUD that puts the banner at the top and leaves for the garage, and the player's bike
// standing on the hard shoulder.
class Highway {
public:
    static constexpr const char* kName = "highway";
    static constexpr int kBuildIndex = 3;

    // Name of the object carrying the traffic's spawn manager (switched on by the race director).
    static constexpr const char* kTrafficName = "Traffic";
    // Names of the node chain roots, one per lane, and of the slip road and the spur.
    static constexpr const char* kChainNames[] = {"lane A inner", "lane A outer", "lane B inner",
                                                  "lane B outer", "slip road",    "spur"};

    static void build(Engine& engine);

    // The kinds of traffic car the highway spawns.
    enum class CarKind { Saloon, Van, Truck };
    // A traffic car of a kind as the highway's templates are built: the car rig with its driver,
    // under `parent` at a world pose (the origin by default). Benchmarks build their traffic with
    // it, each car where it starts: a car built at the origin and moved there would first overlap
    // every car built before it in the broadphase.
    static Transform& buildCar(Engine& engine, CarKind kind, Transform& parent, Vector3 position = Vector3::zero(),
                               Quaternion rotation = Quaternion::identity());
};

}  // namespace lanesplit
