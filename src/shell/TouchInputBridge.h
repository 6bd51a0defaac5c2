#pragma once

#include "platform/outside/RiderCameraRig.h"
#include "platform/outside/TouchButton.h"
#include "platform/render/Camera.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace lanesplit {

// Passes the six on-screen buttons to the bike camera rig's rider commands every frame, turns a
// long press of the brake button into the drive's hard-braking flag, brings the bike to a stop
// once the race has ended, and zooms the minimap camera out at speed.
class TouchInputBridge : public ComponentOf<TouchInputBridge> {
public:
    // The brake button must be held longer than this before the drive brakes hard, s.
    static constexpr float kLongBrakePress = 1.5f;
    // Above this drive speed the long press brakes hard (the drive's speed unit, km/h).
    static constexpr float kLongBrakeMinSpeed = 0.1f;
    // Minimap zoom: above kFastSpeed the size drifts out to kFarSize, otherwise in to kNearSize,
    // at kZoomRate per second (orthographic half-height, m; speed in the drive's unit).
    static constexpr float kFastSpeed = 100.0f;
    static constexpr float kFarSize = 350.0f;
    static constexpr float kNearSize = 150.0f;
    static constexpr float kZoomRate = 10.0f;

    Ref<TouchButton> Gas;         // throttle
    Ref<TouchButton> Brake;       // brake
    Ref<TouchButton> Right;       // steer right
    Ref<TouchButton> Left;        // steer left
    Ref<TouchButton> HandBrake;   // hand brake
    Ref<TouchButton> Nitro;       // nitro: the rig's shift command
    Ref<Camera> MiniMap;          // from the race camera director before the first frame
    Ref<RiderCameraRig> Control;  // the rig that receives the rider commands
    bool endRace = false;         // set by the race director when the race ends
    float BrakeCount = 0.0f;      // s the brake button has been held

    // The button's input, 0 for a button that is not set.
    float GetInput(const Ref<TouchButton>& button) const;

    void start() override;
    void update() override;
    void visitFields(FieldVisitor& v) override;

private:
    void zoomMinimap(float speed, float dt);
};

}  // namespace lanesplit
