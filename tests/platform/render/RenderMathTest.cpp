/*
 * Checks the arithmetic behind a picture without drawing one: where a camera puts a world point,
 * which camera is picked as the main one, and which triangles stand for a mesh name. The
 * projection tests share one camera; each adjusts the camera or its object first, then builds a
 * CameraView for a 200 x 100 picture and projects points through it. The camera choice and mesh
 * shape tests use no fixture and set up their own data.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/gl/CameraView.h"
#include "platform/render/gl/MeshShapes.h"
#include "platform/render/gl/Renderer.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Transform.h"

namespace lanesplit {
namespace {

// A 200 x 100 picture from a camera at (0, 1, -10) looking along +z with a 90 degree field of view:
// one metre off the axis at 10 m depth is a tenth of the half-height away from the centre.
class Projection : public ::testing::Test {
protected:
    // Must stay the first member: the two references below are initialised from it, in order of
    // declaration.
    Engine engine;
    GameObject& object = engine.scene().createObject("camera");
    Camera& camera = object.addComponent<Camera>([](Camera& c) {
        c.fieldOfView = 90.0f;
        c.nearClipPlane = 0.5f;
        c.farClipPlane = 100.0f;
    });
    void SetUp() override { object.transform().setPosition({0.0f, 1.0f, -10.0f}); }
};

// Pixel y grows downwards while world y grows upwards. In the last case the point is 20 m deep,
// where the half-height is also 20 m, so 5 m left and 5 m down are each 5/20 of 50 px: x = 100 -
// 12.5 and y = 50 + 12.5.
TEST_F(Projection, PointsLandWhereThePinholeModelPutsThem) {
    const CameraView view(camera, 200, 100);
    struct Case {
        Vector3 world;
        float x, y, depth;
    } cases[] = {
        {{0.0f, 1.0f, 0.0f}, 100.0f, 50.0f, 10.0f},    // on the axis: the centre
        {{1.0f, 1.0f, 0.0f}, 105.0f, 50.0f, 10.0f},    // right: half-height 50 px x 1/10
        {{0.0f, 3.0f, 0.0f}, 100.0f, 40.0f, 10.0f},    // up: towards the top edge
        {{-5.0f, -4.0f, 10.0f}, 87.5f, 62.5f, 20.0f},  // farther: half the offset per metre
    };
    for (const Case& c : cases) {
        const auto pixel = view.project(c.world);
        ASSERT_TRUE(pixel.has_value());
        EXPECT_NEAR(pixel->x, c.x, 1e-3f);
        EXPECT_NEAR(pixel->y, c.y, 1e-3f);
        // Depth is in metres along the view axis, not a normalised depth-buffer value.
        EXPECT_NEAR(pixel->depth, c.depth, 1e-4f);
    }
    EXPECT_FALSE(view.project({0.0f, 1.0f, -20.0f}).has_value());  // behind the camera
    // The camera stands at z = -10, so this point is 105 m deep against a far plane at 100 m.
    EXPECT_FALSE(view.project({0.0f, 1.0f, 95.0f}).has_value());   // past the far plane
}

TEST_F(Projection, TheCameraTurnsWithItsObject) {
    object.transform().setRotation(Quaternion::euler(0.0f, 90.0f, 0.0f));  // now looking along +x
    const CameraView view(camera, 200, 100);
    const auto ahead = view.project({10.0f, 1.0f, -10.0f});
    ASSERT_TRUE(ahead.has_value());
    EXPECT_NEAR(ahead->x, 100.0f, 1e-3f);
    EXPECT_NEAR(ahead->y, 50.0f, 1e-3f);
    // +z is now on the camera's left.
    const auto left = view.project({10.0f, 1.0f, -9.0f});
    // One metre to the left at 10 m depth is a tenth of 50 px, hence 100 - 5.
    ASSERT_TRUE(left.has_value());
    EXPECT_NEAR(left->x, 95.0f, 1e-3f);
}

TEST_F(Projection, AnOrthographicCameraKeepsSizesWithDistance) {
    camera.orthographic = true;
    camera.orthographicSize = 5.0f;  // half the view's height, m
    const CameraView view(camera, 200, 100);
    // Both depths, 10 m and 60 m, must give the same pixel. The picture's 100 px span 10 m, so 2 m
    // right is 100 + 20 and 2.5 m above the camera is 50 - 25.
    for (float z : {0.0f, 50.0f}) {
        const auto pixel = view.project({2.0f, 3.5f, z});
        ASSERT_TRUE(pixel.has_value());
        EXPECT_NEAR(pixel->x, 120.0f, 1e-3f);  // 10 px a metre
        EXPECT_NEAR(pixel->y, 25.0f, 1e-3f);
    }
}

TEST(MainCamera, TheTaggedMainCameraBeforeAnOverlayOfHigherDepth) {
    Engine engine;
    // The return type is spelled out because a lambda would otherwise deduce a plain Camera and
    // drop the reference.
    auto add = [&](const char* name, float depth) -> Camera& {
        return engine.scene().createObject(name).addComponent<Camera>([&](Camera& c) { c.depth = depth; });
    };
    Camera& minimap = add("minimap", 5.0f);
    Camera& main = add("main", 0.0f);
    Camera& spare = add("spare", -1.0f);
    EXPECT_EQ(Renderer::mainCamera(engine.scene()), &minimap);  // no tag: the highest depth
    main.gameObject().setTag("MainCamera");
    EXPECT_EQ(Renderer::mainCamera(engine.scene()), &main);
    // Ascending depth, -1, 0, 5, which is the reverse of the order they were created in; the tag
    // has no effect here.
    EXPECT_EQ(Renderer::cameras(engine.scene()), (std::vector<Camera*>{&spare, &main, &minimap}));
    // A disabled camera is passed over even though its object keeps the tag, so the choice falls
    // back to the highest depth.
    main.setEnabled(false);
    EXPECT_EQ(Renderer::mainCamera(engine.scene()), &minimap);
}

TEST(MeshShapes, NamesPickShapesAndShapesFillTheirBox) {
    struct Case {
        const char* name;
        MeshShapes::Shape shape;
    } cases[] = {
        {"box", MeshShapes::Shape::Box},
        {"saloon_wheel", MeshShapes::Shape::Wheel},
        {"road_tile", MeshShapes::Shape::RoadTile},
        {"capsule", MeshShapes::Shape::Capsule},
        {"bike_body", MeshShapes::Shape::MotorbikeBody},
        {"van_body", MeshShapes::Shape::Van},
        {"capsule_z", MeshShapes::Shape::CapsuleZ},
        {"fork_upper", MeshShapes::Shape::Fork},
        {"boat_body", MeshShapes::Shape::Box},  // an unknown last word: a box
        {"", MeshShapes::Shape::Box},
    };
    for (const Case& c : cases) EXPECT_EQ(MeshShapes::shapeFor(c.name), c.shape) << c.name;

    const Vector3 center{1.0f, 2.0f, 3.0f};
    // Three different extents, so a shape that mixed up its axes would leave the box.
    const Vector3 size{0.5f, 2.0f, 7.0f};
    for (auto shape :
         {MeshShapes::Shape::Box, MeshShapes::Shape::Sphere, MeshShapes::Shape::Cylinder, MeshShapes::Shape::Capsule,
          MeshShapes::Shape::Wheel, MeshShapes::Shape::Ramp, MeshShapes::Shape::RoadTile, MeshShapes::Shape::CapsuleX,
          MeshShapes::Shape::CapsuleZ, MeshShapes::Shape::MotorbikeBody, MeshShapes::Shape::Fork,
          MeshShapes::Shape::SwingArm, MeshShapes::Shape::Handlebar, MeshShapes::Shape::Helmet,
          MeshShapes::Shape::Saloon, MeshShapes::Shape::Van, MeshShapes::Shape::Truck}) {
        const std::vector<ShapeVertex> vertices = MeshShapes::build(shape, center, size);
        ASSERT_FALSE(vertices.empty());
        // Vertices come in threes, one triangle each, with no index list.
        EXPECT_EQ(vertices.size() % 3, 0u);
        // Starts inside out, so the first vertex replaces both bounds.
        Vector3 lo{1e9f, 1e9f, 1e9f};
        Vector3 hi{-1e9f, -1e9f, -1e9f};
        for (const ShapeVertex& v : vertices) {
            lo = {std::min(lo.x, v.position.x), std::min(lo.y, v.position.y), std::min(lo.z, v.position.z)};
            hi = {std::max(hi.x, v.position.x), std::max(hi.y, v.position.y), std::max(hi.z, v.position.z)};
            EXPECT_NEAR(v.normal.magnitude(), 1.0f, 1e-4f);
        }
        // Within the box (the wheel's spoke stands 2 % proud of its faces, markings 1 cm over a tile).
        const float slack = 0.02f * size.x + 0.011f;
        const int which = static_cast<int>(shape);
        // The slack here is 0.02 x 0.5 + 0.011 = 0.021 m; along z only rounding is allowed.
        EXPECT_GE(lo.x, center.x - size.x / 2.0f - slack) << which;
        EXPECT_LE(hi.x, center.x + size.x / 2.0f + slack) << which;
        EXPECT_GE(lo.z, center.z - size.z / 2.0f - 1e-4f) << which;
        EXPECT_LE(hi.z, center.z + size.z / 2.0f + 1e-4f) << which;
        EXPECT_LE(hi.y, center.y + size.y / 2.0f + slack) << which;
    }
}

}  // namespace
}  // namespace lanesplit
