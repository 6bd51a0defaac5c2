#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "PhysicsScene.h"
#include "platform/physics/MeshCollider.h"
#include "platform/physics/SphereCollider.h"

namespace lanesplit::test {
namespace {

// A 220 kg body the size of a bike: a frame box and a fairing box on one rigid body, long along z.
Rigidbody& bikeSizedBody(PhysicsScene& world, Vector3 position, Quaternion rotation) {
    GameObject& root = world.scene().createObject("Body");
    root.transform().setPositionAndRotation(position, rotation);
    root.addComponent<BoxCollider>([](BoxCollider& c) { c.setSize(Vector3(0.35f, 0.5f, 1.2f)); });
    GameObject& fairing = world.scene().createObject("Fairing", &root.transform());
    fairing.transform().setLocalPosition(Vector3(0.0f, 0.35f, 0.3f));
    fairing.addComponent<BoxCollider>([](BoxCollider& c) { c.setSize(Vector3(0.35f, 0.2f, 0.5f)); });
    Rigidbody& body = root.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(220.0f); });
    body.setUseGravity(false);
    return body;
}

// A static wall 1 m thick whose near face is the plane z = 0, standing across x.
TEST(WallContact, FastBodyStopsAtAThinWall) {
    struct Case {
        float gap;    // m from the body's front to the wall face at the start
        float speed;  // m/s towards the wall
    };
    const Case cases[] = {
        {0.05f, 41.7f},  // about 150 km/h: the first step would end 0.78 m inside the wall
        {0.40f, 41.7f},  // the step ends with the front half way through
        {0.70f, 41.7f},  // the first step would end only 0.13 m in
        {0.20f, 70.0f},  // 250 km/h: a step longer than the wall is thick
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "gap " << c.gap << " speed " << c.speed);
        PhysicsScene world;
        world.staticBox("Wall", Vector3(0.0f, 1.0f, 0.5f), Vector3(20.0f, 2.0f, 1.0f));
        Rigidbody& body = bikeSizedBody(world, Vector3(0.0f, 1.0f, -0.6f - c.gap), Quaternion::identity());
        body.setVelocity(Vector3(0.0f, 0.0f, c.speed));
        float deepest = -1.0f;  // m the front got past the wall face
        for (int i = 0; i < 25; ++i) {
            world.steps(1);
            deepest = std::max(deepest, body.transform().position().z + 0.6f);
        }
        // Stopped in front of the wall: at most a few centimetres in, and not moving on through it.
        EXPECT_LT(deepest, 0.1f);
        EXPECT_LT(body.velocity().z, 1.0f);
    }
}

// Two static wall segments placed end to end along x meet at x = 0; their near face is z = 0.
TEST(WallContact, BodyOverTheSeamOfTwoSegmentsIsPushedStraightOut) {
    struct Case {
        float yaw;    // degrees: 0 the body's length across the wall, 90 along it
        float x;      // m of the body's centre from the seam
        float depth;  // m the body starts inside the wall
        float speed;  // m/s towards the wall at the start
    };
    const Case cases[] = {
        {0.0f, 0.0f, 0.15f, 0.0f},   // head on over the seam, slightly inside
        {0.0f, 0.1f, 0.25f, 0.0f},   // head on, mostly over one segment, deeper than it reaches across
        {90.0f, 0.0f, 0.1f, 0.0f},   // lying along the wall across the seam
        {0.0f, 0.05f, 0.0f, 20.0f},  // driven into the seam head on
        {0.0f, 0.05f, 0.5f, 0.0f},   // head on, deeper than it reaches across the seam either way
        {0.0f, 0.05f, 0.0f, 41.7f},  // driven into the seam at 150 km/h
        {90.0f, 0.3f, 0.0f, 41.7f},  // thrown sideways into the seam at 150 km/h
        {90.0f, 0.5f, 0.3f, 0.0f},   // lying along the wall, mostly over one segment
        {0.0f, 0.05f, 0.75f, 0.0f},  // head on, three quarters of the way through
        {0.0f, 0.1f, 0.75f, 0.0f},   // the same, a little further off the seam
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "yaw " << c.yaw << " x " << c.x << " depth " << c.depth);
        PhysicsScene world;
        world.staticBox("Segment A", Vector3(-2.0f, 1.0f, 0.5f), Vector3(4.0f, 2.0f, 1.0f));
        world.staticBox("Segment B", Vector3(2.0f, 1.0f, 0.5f), Vector3(4.0f, 2.0f, 1.0f));
        const Quaternion rotation = Quaternion::euler(0.0f, c.yaw, 0.0f);
        const float halfDepth = c.yaw == 0.0f ? 0.6f : 0.175f;  // m from the centre to the face that meets the wall
        Rigidbody& body = bikeSizedBody(world, Vector3(c.x, 1.0f, c.depth - halfDepth), rotation);
        body.setVelocity(Vector3(0.0f, 0.0f, c.speed));
        float deepest = -1.0f;
        for (int i = 0; i < 50; ++i) {
            world.steps(1);
            deepest = std::max(deepest, body.transform().position().z + halfDepth);
        }
        const Vector3 end = body.transform().position();
        // Out of the wall, in front of it, having moved little along it.
        EXPECT_LT(end.z + halfDepth, 0.05f);
        EXPECT_LT(deepest, c.depth + 0.1f);
        EXPECT_LT(std::fabs(end.x - c.x), 0.05f);
    }
}

// A static mesh's faces are one-sided: a part caught half behind one is pushed out of its front.
// The mesh is a 20 m square of two triangles wound to face its object's up, like a road tile.
TEST(WallContact, PartHalfBehindAMeshFaceIsPushedOutOfItsFront) {
    struct Case {
        const char* what;
        float tilt;    // degrees about x of the mesh: 0 a road, -90 a wall
        bool sphere;   // a 0.12 m ball (a tyre's nose), else a 0.35 x 0.4 x 1.1 m box (a bike's frame)
        float behind;  // m the part's centre starts behind the face
        bool gravity;  // with gravity, under a road: a verge 0.3 m below it holds a part pushed through
    };
    const Case cases[] = {
        {"tyre nose under a road", 0.0f, true, 0.08f, true},
        {"frame half under a road", 0.0f, false, 0.15f, true},
        {"frame just under a road", 0.0f, false, 0.02f, true},
        {"frame half behind a wall", -90.0f, false, 0.15f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PhysicsScene world;
        const Quaternion tilt = Quaternion::euler(c.tilt, 0.0f, 0.0f);
        GameObject& road = world.scene().createObject("Road");
        road.transform().setRotation(tilt);
        road.addComponent<MeshCollider>([](MeshCollider& m) {
            m.setMesh({{-10.0f, 0.0f, -10.0f}, {10.0f, 0.0f, -10.0f}, {-10.0f, 0.0f, 10.0f}, {10.0f, 0.0f, 10.0f}},
                      {0, 2, 1, 1, 2, 3});
        });
        if (c.gravity) world.staticBox("Verge", Vector3(0.0f, -0.8f, 0.0f), Vector3(20.0f, 1.0f, 20.0f));
        const Vector3 front = tilt * Vector3::up();
        GameObject& part = world.scene().createObject("Part");
        part.transform().setPosition(front * -c.behind);
        part.transform().setRotation(tilt);
        if (c.sphere) part.addComponent<SphereCollider>([](SphereCollider& s) { s.setRadius(0.12f); });
        else part.addComponent<BoxCollider>([](BoxCollider& b) { b.setSize(Vector3(0.35f, 0.4f, 1.1f)); });
        Rigidbody& body = part.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(20.0f); });
        body.setUseGravity(c.gravity);
        const float reach = c.sphere ? 0.12f : 0.2f;  // m from the centre to the face that meets the mesh
        world.seconds(1.0f);
        const float out = Vector3::dot(body.transform().position(), front);
        // In front of the face: resting on the road, or clear of the wall, and not thrown off it.
        EXPECT_GT(out, reach - 0.02f);
        if (c.gravity) {
            EXPECT_LT(out, reach + 0.02f);
        }
        EXPECT_LT(body.velocity().magnitude(), c.gravity ? 0.1f : 1.0f);
    }
}

// A part driven into the side of a ramp (a wedge of one-sided faces, like the pedal park's) just
// under its top edge is stopped by the side face; it is not lifted over the edge onto the top.
TEST(WallContact, APartAtARampsSideIsNotLiftedOntoItsTop) {
    PhysicsScene world;
    world.staticBox("Ground", Vector3(0.0f, -0.5f, 0.0f), Vector3(40.0f, 1.0f, 40.0f));
    constexpr float w = 1.0f, l = 4.0f, h = 1.0f;  // m: half width, length, height of the wedge
    GameObject& ramp = world.scene().createObject("Ramp");
    ramp.addComponent<MeshCollider>([](MeshCollider& m) {
        m.setMesh({{-w, 0, 0}, {w, 0, 0}, {-w, 0, l}, {w, 0, l}, {-w, h, l}, {w, h, l}},
                  {0, 4, 1, 1, 4, 5, 2, 3, 4, 3, 5, 4, 0, 2, 4, 1, 5, 3});
    });
    GameObject& part = world.scene().createObject("Part");
    // Beside the right side, 3.5 m along, where the top is 0.875 m up: the box's top 5 cm above it.
    part.transform().setPosition(Vector3(w + 0.3f, 0.725f, 3.5f));
    part.addComponent<BoxCollider>([](BoxCollider& b) { b.setSize(Vector3(0.4f, 0.4f, 0.4f)); });
    Rigidbody& body = part.addComponent<Rigidbody>([](Rigidbody& b) { b.setMass(20.0f); });
    body.setUseGravity(false);
    body.setVelocity(Vector3(-3.0f, 0.0f, 0.0f));
    world.seconds(0.5f);
    const Vector3 end = body.transform().position();
    EXPECT_GT(end.x, w + 0.15f) << "went into or over the ramp";
    EXPECT_LT(end.y, 0.8f) << "lifted onto the ramp's top";
}

}  // namespace
}  // namespace lanesplit::test
