#pragma once

#include <string>

#include "platform/scene/Component.h"

namespace lanesplit {

// Joins a scene's events to game code by name, so that the wiring a scene builder would do in
// code is scene data too (a scene file holds it as any other field): when created, it runs the
// link defined under `link`, which adds the listeners. An unknown name is a warning.
class SceneLink : public ComponentOf<SceneLink> {
public:
    std::string link;  // name of a defined link

    using Function = void (*)(SceneLink& self);
    // Defines (or redefines) a link; scenes define theirs before they are built.
    static void define(const std::string& name, Function function);

    void awake() override;
    void visitFields(FieldVisitor& v) override { v.field("link", link); }
};

}  // namespace lanesplit
