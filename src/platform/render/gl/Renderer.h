#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/render/gl/RendererSettings.h"

namespace lanesplit {

class Camera;
class Engine;
class Scene;

// Draws a scene's current state as a camera sees it into the framebuffer bound at the call, at a
// given size: the mesh renderers' built-in shapes (or their mesh colliders' triangles) in their
// materials' colours under the sun with its shadow up to the shadow distance, nearby point lights,
// lamps with a light of their own glowing, a grain on road surfaces, the sky's gradient behind
// them, translucent surfaces (skid marks) over the opaque ones, text meshes, particles as
// billboards, the camera's saturation, then the GUI pass's boxes, bars and labels on top.
// Needs a current OpenGL 3.3 core context (a HeadlessContext, or a window's) for its whole life,
// and a depth buffer on the framebuffer it draws into (the scene is drawn straight into it unless
// the camera's post effect changes the colours).
class Renderer {
public:
    explicit Renderer(RendererSettings settings);
    ~Renderer();
    Renderer(const Renderer&) = delete;
    Renderer& operator=(const Renderer&) = delete;

    // Draws one picture. A null camera draws the sky and the GUI only.
    void draw(Engine& engine, const Camera* camera, int width, int height);

    // The scene's active, enabled cameras by depth, the highest last.
    static std::vector<Camera*> cameras(const Scene& scene);
    // The camera a picture shows by default: of the enabled ones, the highest-depth one tagged
    // "MainCamera", else the highest-depth one (a minimap camera drawn over the main view has no
    // corner of its own here, so it never replaces the main view), or null.
    static Camera* mainCamera(const Scene& scene);

    // What could not be drawn, once (a missing font, say); empty when all went well.
    const std::string& problem() const;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

}  // namespace lanesplit
