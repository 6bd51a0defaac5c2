#pragma once

namespace lanesplit {

class AudioClip;

// What a car's gearbox takes from a nitro pickup its car touches: the boost it holds and the sound
// of taking it. A pickup component implements it beside its own fields.
class NitroPickup {
public:
    virtual float nitroAmount() const = 0;      // seconds of boost
    virtual AudioClip* pickUpClip() const = 0;  // none: a silent pickup

protected:
    NitroPickup() = default;
    NitroPickup(const NitroPickup&) = default;
    NitroPickup& operator=(const NitroPickup&) = default;
    ~NitroPickup() = default;
};

}  // namespace lanesplit
