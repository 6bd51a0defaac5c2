#include "rigs/ReferenceCar.h"

namespace lanesplit {

CarTuning referenceCarTuning() {
    const WheelTuning wheel{0.35f,                             // m radius
                            0.3f,                              // m suspension travel
                            {35000.0f, 4500.0f, 0.5f},         // N/m, N s/m, target
                            20.0f,                             // kg
                            0.25f,                             // N m s spin damping
                            {0.4f, 1.0f, 0.8f, 0.5f, 1.0f},    // forward grip
                            {0.2f, 1.0f, 0.5f, 0.75f, 1.0f}};  // sideways grip
    CarTuning car;
    car.name = "Car";
    car.mass = 1200.0f;                                                                   // kg
    car.angularDrag = 0.05f;                                                              // 1/s
    car.colliders = {{"", {}, {0.0f, 0.6f, 0.0f}, {1.8f, 0.6f, 4.2f}, 0.6f, false, ""}};  // m
    car.wheels = {{"WheelFL", {-0.8f, 0.0f, 1.3f}, true, wheel},
                  {"WheelFR", {0.8f, 0.0f, 1.3f}, true, wheel},
                  {"WheelRL", {-0.8f, 0.0f, -1.3f}, false, wheel},
                  {"WheelRR", {0.8f, 0.0f, -1.3f}, false, wheel}};
    return car;
}

}  // namespace lanesplit
