/*
 * Draws one camera's view of a scene, and the GUI over it, with OpenGL 3.3 into whichever
 * framebuffer is bound when draw() is called. Each frame first sorts the scene's objects into
 * opaque and translucent lists and a short list of point lights, then renders the sun's shadow
 * map, the opaque surfaces, the sky, the blended layers and last the GUI. The implementation
 * object owns the GL objects and caches geometry and font atlases between frames, so a current GL
 * context is needed when the renderer is made, used and destroyed. Particles, decals and text
 * share one vertex list, which is filled and then flushed as a batch; the order of the passes
 * matters because they share depth, blend and program state.
 */
#include "platform/render/gl/Renderer.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdio>
#include <map>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "platform/effects/Light.h"
#include "platform/effects/ParticleSystem.h"
#include "platform/engine/Engine.h"
#include "platform/gui/Gui.h"
#include "platform/gui/TextMesh.h"
#include "platform/outside/CameraPostEffects.h"
#include "platform/physics/MeshCollider.h"
#include "platform/render/Camera.h"
#include "platform/render/DecalMesh.h"
#include "platform/render/DecalRenderer.h"
#include "platform/render/Material.h"
#include "platform/render/Mesh.h"
#include "platform/render/MeshFilter.h"
#include "platform/render/MeshRenderer.h"
#include "platform/render/RenderSettings.h"
#include "platform/render/gl/CameraView.h"
#include "platform/render/gl/GlApi.h"
#include "platform/render/gl/GlyphAtlas.h"
#include "platform/render/gl/MeshShapes.h"
#include "platform/scene/GameObject.h"
#include "platform/scene/Scene.h"
#include "platform/scene/Transform.h"

namespace lanesplit {

namespace {

// Must equal the length of the uPoint arrays in the scene fragment shader, which are written there
// as a literal 8; the collected lights are cut to this number before they are uploaded.
constexpr int kMaxPointLights = 8;
constexpr float kFlatHeight = 0.05f;  // m: a level shape thinner than this casts no shadow

// Its four inputs are the 11 floats per vertex that uploadGeometry lays out, so locations and
// sizes must change together. The world position goes on to the fragment shader for distances and
// grain, and the light-space position for the shadow lookup.
const char* kSceneVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aPaint;
layout(location = 3) in float aMix;
uniform mat4 uModel;
uniform mat3 uNormalMatrix;
uniform mat4 uViewProjection;
uniform mat4 uLightViewProjection;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vPaint;
out float vMix;
out vec4 vLight;
void main() {
    vec4 world = uModel * vec4(aPosition, 1.0);
    vWorld = world.xyz;
    vNormal = uNormalMatrix * aNormal;
    vPaint = aPaint;
    vMix = aMix;
    vLight = uLightViewProjection * world;
    gl_Position = uViewProjection * world;
}
)";

// Mixes material and painted colour, adds grain, then either shines by itself (uGlow above 0 skips
// all lighting) or sums ambient, shadowed sun and point lights. Normals are turned towards the eye
// because faces are drawn from both sides. A point light falls off with the square of the
// remaining range: at half its range it gives 0.5 * 0.5 = 0.25 of its colour. The 0.0015 taken off
// the depth keeps a surface from shadowing itself, and points outside the map or past the shadow
// distance count as lit.
const char* kSceneFragment = R"(#version 330 core
in vec3 vWorld;
in vec3 vNormal;
in vec4 vPaint;
in float vMix;
in vec4 vLight;
uniform vec4 uColor;
uniform float uGlow;
uniform float uGrain;
uniform vec3 uEye;
uniform vec3 uToSun;
uniform vec3 uSunColor;
uniform vec3 uAmbient;
uniform sampler2DShadow uShadowMap;
uniform int uShadows;
uniform float uShadowDistance;
uniform int uPointCount;
uniform vec3 uPointPosition[8];
uniform vec3 uPointColor[8];
uniform float uPointRange[8];
out vec4 fragColor;
float sunShadow() {
    if (uShadows == 0 || distance(vWorld, uEye) > uShadowDistance) return 1.0;
    vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
    if (p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0 || p.z >= 1.0) return 1.0;
    // Four taps half a texel out, each itself a blend of four comparisons: a soft 3 x 3 texel edge.
    vec2 texel = 0.5 / vec2(textureSize(uShadowMap, 0));
    float lit = 0.0;
    for (int x = -1; x <= 1; x += 2)
        for (int y = -1; y <= 1; y += 2)
            lit += texture(uShadowMap, vec3(p.xy + vec2(x, y) * texel, p.z - 0.0015));
    return lit / 4.0;
}
void main() {
    vec3 base = mix(uColor.rgb, vPaint.rgb, vMix);
    if (uGrain > 0.0) {
        // Road grain: patches a quarter metre across, lighter and darker, that stream past the
        // camera at the vehicle's speed; painted markings keep their colour.
        // It fades out with distance, where the cells would be smaller than a pixel.
        vec2 cell = floor(vWorld.xz * 4.0);
        float h = fract(sin(dot(cell, vec2(12.9898, 78.233))) * 43758.5453);
        float near = clamp(1.0 - distance(vWorld, uEye) / 40.0, 0.0, 1.0);
        base *= 1.0 + uGrain * near * (h - 0.5) * (1.0 - vMix);
    }
    if (uGlow > 0.0) {
        fragColor = vec4(min(base * uGlow, vec3(1.0)), uColor.a);
        return;
    }
    vec3 n = normalize(vNormal);
    if (dot(n, uEye - vWorld) < 0.0) n = -n;
    vec3 light = uAmbient + uSunColor * max(dot(n, uToSun), 0.0) * sunShadow();
    for (int i = 0; i < uPointCount; ++i) {
        vec3 d = uPointPosition[i] - vWorld;
        float fall = clamp(1.0 - length(d) / uPointRange[i], 0.0, 1.0);
        light += uPointColor[i] * fall * fall * max(dot(n, normalize(d)), 0.0);
    }
    fragColor = vec4(min(base * light, vec3(1.0)), uColor.a);
}
)";

// Reads only location 0, so the shadow pass can draw the same vertex arrays as the scene pass
// without buffers of its own.
const char* kDepthVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
uniform mat4 uModel;
uniform mat4 uLightViewProjection;
void main() { gl_Position = uLightViewProjection * uModel * vec4(aPosition, 1.0); }
)";

// Writes no colour: the shadow framebuffer has only a depth attachment, and the depth is stored
// without any help from the shader.
const char* kDepthFragment = R"(#version 330 core
void main() {}
)";

// Flat coloured triangles: particles (round), GUI boxes (plain) and text (the atlas's coverage);
// mode 3 mixes plain quads (a negative texture coordinate) and text in one batch.
const char* kFlatVertex = R"(#version 330 core
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec4 aColor;
layout(location = 2) in vec2 aUv;
uniform mat4 uMatrix;
out vec4 vColor;
out vec2 vUv;
void main() {
    vColor = aColor;
    vUv = aUv;
    gl_Position = uMatrix * vec4(aPosition, 1.0);
}
)";

// In mode 2 the texture coordinate runs from -1 to 1 across the quad after scaling, and the alpha
// falls from full at two thirds of the radius to nothing at the rim: at 0.9 of the radius it is (1
// - 0.9) * 3 = 0.3. Mode 0 leaves the vertex colour as it is.
const char* kFlatFragment = R"(#version 330 core
in vec4 vColor;
in vec2 vUv;
uniform int uMode;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
    float a = 1.0;
    if (uMode == 1 || (uMode == 3 && vUv.x >= 0.0)) a = texture(uAtlas, vUv).r;
    if (uMode == 2) a = clamp((1.0 - length(vUv * 2.0 - 1.0)) * 3.0, 0.0, 1.0);
    fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

// The sky behind everything: the horizon colour fading to the zenith colour up the view.
const char* kSkyVertex = R"(#version 330 core
uniform vec3 uForward;
uniform vec3 uRight;
uniform vec3 uUp;
out vec3 vRay;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2)) * 2.0 - 1.0;
    vRay = uForward + corner.x * uRight + corner.y * uUp;
    gl_Position = vec4(corner, 1.0, 1.0);
}
)";

// The square root makes the horizon colour give way quickly: a ray whose upward part is 0.25 is
// already halfway to the zenith colour. Rays below the horizon are clamped to 0 and keep the plain
// horizon colour.
const char* kSkyFragment = R"(#version 330 core
in vec3 vRay;
uniform vec3 uHorizon;
uniform vec3 uZenith;
out vec4 fragColor;
void main() {
    float up = clamp(normalize(vRay).y, 0.0, 1.0);
    fragColor = vec4(mix(uHorizon, uZenith, sqrt(up)), 1.0);
}
)";

// The camera's post effect: chroma scaled about the luma (Rec. 709 weights).
const char* kPostVertex = R"(#version 330 core
out vec2 vUv;
void main() {
    vec2 corner = vec2(float((gl_VertexID << 1) & 2), float(gl_VertexID & 2));
    vUv = corner;
    gl_Position = vec4(corner * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Moves each colour along the line through its own grey: a factor of 0 leaves only the grey, 1
// changes nothing, and above 1 the channels spread apart until the clamp stops them.
const char* kPostFragment = R"(#version 330 core
in vec2 vUv;
uniform sampler2D uPicture;
uniform float uSaturation;
out vec4 fragColor;
void main() {
    vec3 c = texture(uPicture, vUv).rgb;
    float luma = dot(c, vec3(0.2126, 0.7152, 0.0722));
    fragColor = vec4(clamp(vec3(luma) + (c - vec3(luma)) * uSaturation, 0.0, 1.0), 1.0);
}
)";

// Returns the shader even when it fails to compile. The log is appended to `problem`, so the
// messages of several failing shaders are all kept, and linking then fails with a message of its
// own.
GLuint compile(GLenum kind, const char* source, std::string& problem) {
    const GLuint shader = glCreateShader(kind);
    glShaderSource(shader, 1, &source, nullptr);
    glCompileShader(shader);
    GLint ok = 0;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &ok);
    if (!ok) {
        // A longer log is cut to fit; OpenGL ends the text with a zero inside the given size.
        char log[1024];
        glGetShaderInfoLog(shader, sizeof log, nullptr, log);
        problem += std::string("shader: ") + log;
    }
    return shader;
}

// Builds a program from both sources and reports compile and link failures through `problem`, not
// through the return value, which is a program name either way.
GLuint program(const char* vertex, const char* fragment, std::string& problem) {
    const GLuint p = glCreateProgram();
    const GLuint v = compile(GL_VERTEX_SHADER, vertex, problem);
    const GLuint f = compile(GL_FRAGMENT_SHADER, fragment, problem);
    glAttachShader(p, v);
    glAttachShader(p, f);
    glLinkProgram(p);
    // Deleting an attached shader only marks it; it goes away together with the program, so
    // nothing else has to remember the two names.
    glDeleteShader(v);
    glDeleteShader(f);
    GLint ok = 0;
    glGetProgramiv(p, GL_LINK_STATUS, &ok);
    if (!ok) {
        char log[1024];
        glGetProgramInfoLog(p, sizeof log, nullptr, log);
        problem += std::string("program: ") + log;
    }
    return p;
}

// A vertex attribute's byte offset into the bound buffer, in the pointer OpenGL takes it as.
const void* bufferOffset(std::size_t bytes) {
    return reinterpret_cast<const void*>(bytes);  // NOLINT(performance-no-int-to-ptr): OpenGL's offset-as-pointer
}

// Plain GL names with no destructor, so copying one does not copy the buffers. The maps in Impl
// hold the lasting copy and ~Impl deletes the names once.
struct Geometry {
    GLuint vao = 0;
    GLuint vbo = 0;
    GLsizei count = 0;
    float height = 0.0f;  // m, the shape's extent along its own y axis
};

// Nine packed floats whose order flatStream describes to OpenGL by stride and offset; a changed or
// added field needs its attribute pointers changed too. In mode 3 a negative u marks a vertex as
// belonging to a plain quad.
struct FlatVertex {
    float x, y, z;
    float r, g, b, a;
    float u, v;
};

// The 3x3 that carries normals: rotation times the inverse scale.
std::array<float, 9> normalMatrix(Quaternion q, Vector3 s) {
    // An axis squashed to nothing gives 0 here instead of an infinity that would spread through
    // the normals.
    auto inverse = [](float v) { return std::fabs(v) > 1e-6f ? 1.0f / v : 0.0f; };
    // Dividing by the scale keeps normals at right angles to stretched surfaces. With scale (2, 1,
    // 1), the normal (1, 1, 0) becomes (0.5, 1, 0), still square to the stretched slope (2, -1, 0)
    // since 1 - 1 = 0. The length changes, which is why the fragment shader normalizes again.
    const Matrix4 m = Matrix4::rotation(q) * Matrix4::scaling({inverse(s.x), inverse(s.y), inverse(s.z)});
    std::array<float, 9> r{};
    // Stored column after column, the order glUniformMatrix3fv expects when its transpose flag is
    // GL_FALSE.
    for (int c = 0; c < 3; ++c)
        for (int row = 0; row < 3; ++row)
            r[static_cast<std::size_t>(c) * 3 + static_cast<std::size_t>(row)] = m.at(row, c);
    return r;
}

// One object as this frame draws it. The geometry pointer leads into the shape or collider map;
// both keep their elements in place when others are added, so it holds while the list is still
// being filled.
struct DrawItem {
    const Geometry* geometry;
    Matrix4 model;
    std::array<float, 9> normal;
    Color color;
    float glow;   // 0 lit; above 0 the surface shines by itself, brightness factor
    float grain;  // 0 plain; above 0 a road's grain of that contrast
    bool castShadows;
    float distance;  // m from the camera, for sorting the translucent ones
};

// A lamp with its intensity already multiplied into the colour. The distance to the eye serves
// only to choose the nearest lights when there are too many.
struct PointLight {
    Vector3 position;
    Color color;
    float range;
    float distance;
};

}  // namespace

// Holds all GL state behind the public class. Its methods are steps of one draw() call and lean on
// state left by earlier steps: which program is bound, whether depth is written, and an empty
// `flat` list at the start of a batch.
struct Renderer::Impl {
    RendererSettings settings;
    // Collects shader and link logs during construction. A font that fails to load is added later,
    // and only if nothing else has been noted.
    std::string problem;
    GLuint sceneProgram = 0, depthProgram = 0, flatProgram = 0, postProgram = 0, skyProgram = 0;
    GLuint shadowFramebuffer = 0, shadowTexture = 0;
    // Stays zero until a camera with an active colour effect is first drawn; preparePicture then
    // makes these and resizes them with the picture.
    GLuint pictureFramebuffer = 0, pictureTexture = 0, pictureDepth = 0;
    int pictureWidth = 0, pictureHeight = 0;
    // The core profile refuses to draw without a bound vertex array, even when the shader makes
    // its corners from gl_VertexID alone, as the sky and the post effect do.
    GLuint emptyVao = 0;
    // The flat batches' vertex buffers, one per batch of a frame in drawing order, kept with their
    // storage across frames: a batch overwrites its own buffer's start (growing it only when it
    // needs more room), so a steady frame neither asks the driver for new buffer storage nor
    // writes a buffer an earlier batch of the same frame still draws from.
    struct FlatStream {
        GLuint vao = 0, vbo = 0;
        std::size_t capacity = 0;  // vertices
    };
    std::vector<FlatStream> flatStreams;
    // Index of the next unused stream. draw() sets it back to 0 at the start of a frame and
    // flatStream moves it on by one for each batch.
    std::size_t nextFlatStream = 0;
    std::map<std::string, Geometry> shapes;  // by shape and box: assets of one shape share it
    // Remembers what a mesh asset looked like when its geometry was chosen. If its name, centre or
    // size differs later, the entry no longer matches and a new shape is looked up.
    struct MeshEntry {
        std::string name;
        Vector3 center;
        Vector3 size;
        const Geometry* geometry = nullptr;
    };
    std::unordered_map<int, MeshEntry> meshes;         // by mesh asset instance id
    std::unordered_map<int, Geometry> colliderMeshes;  // by mesh collider instance id
    // By pixel size. A null entry records a size whose font could not be loaded, so the file is
    // not tried again in every frame.
    std::map<int, std::unique_ptr<GlyphAtlas>> atlases;
    // Refilled by collect() and valid only for the current draw() call; the capacity is kept
    // between frames.
    std::vector<DrawItem> opaque, translucent;
    std::vector<PointLight> points;
    struct PointSlot {
        GLint position, color, range;  // uniform locations of one point light
    };
    // Looked up once in the constructor, as finding them means building a name such as
    // "uPointColor[3]" for each field of each light.
    std::array<PointSlot, kMaxPointLights> pointSlots{};
    // The batch being built. Whoever fills it ends with drawFlat, which empties it again; vertices
    // left behind would be drawn with the next batch's matrix and mode.
    std::vector<FlatVertex> flat;
    std::vector<float> upload;

    explicit Impl(RendererSettings s) : settings(std::move(s)) {
        // The caller's framebuffer stays bound: draw() draws into whatever is bound when it is called.
        GLint bound = 0;
        // Remembered because the shadow framebuffer is bound further down, and put back at the
        // end.
        glGetIntegerv(GL_FRAMEBUFFER_BINDING, &bound);
        sceneProgram = program(kSceneVertex, kSceneFragment, problem);
        depthProgram = program(kDepthVertex, kDepthFragment, problem);
        flatProgram = program(kFlatVertex, kFlatFragment, problem);
        postProgram = program(kPostVertex, kPostFragment, problem);
        skyProgram = program(kSkyVertex, kSkyFragment, problem);
        for (int i = 0; i < kMaxPointLights; ++i) {
            const std::string index = "[" + std::to_string(i) + "]";
            pointSlots[static_cast<std::size_t>(i)] = {
                glGetUniformLocation(sceneProgram, ("uPointPosition" + index).c_str()),
                glGetUniformLocation(sceneProgram, ("uPointColor" + index).c_str()),
                glGetUniformLocation(sceneProgram, ("uPointRange" + index).c_str())};
        }

        glGenFramebuffers(1, &shadowFramebuffer);
        glGenTextures(1, &shadowTexture);
        glBindTexture(GL_TEXTURE_2D, shadowTexture);
        // shadowPass clamps the setting in the same way for its viewport; the two must agree, or
        // the pass would fill only part of the map or draw beyond it.
        const int side = std::clamp(settings.shadowMapSize, 16, 8192);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, side, side, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
        // Compared and filtered by the sampler: each of the nine taps is itself a blend of four.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Both filters are set without mipmaps. The default minifying filter expects mipmaps, and
        // this texture has a single level, so it would count as incomplete.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        // Needed for the shader's sampler2DShadow: a lookup then returns the result of a
        // comparison instead of a depth, 1 where the tested depth is less than or equal to the
        // stored one.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, shadowTexture, 0);
        // With no colour attachment, drawing and reading colour must both be switched off, or some
        // drivers treat the framebuffer as incomplete.
        glDrawBuffer(GL_NONE);
        glReadBuffer(GL_NONE);

        glGenVertexArrays(1, &emptyVao);
        glBindVertexArray(0);
        glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(bound));
    }

    // Needs the GL context to be current. Names still at zero, such as those of a post-effect
    // picture that was never needed, are ignored by the delete calls.
    ~Impl() {
        auto drop = [](Geometry& g) {
            glDeleteBuffers(1, &g.vbo);
            glDeleteVertexArrays(1, &g.vao);
        };
        // Draw items and mesh entries only point into these two maps, so dropping the map values
        // deletes each buffer once, however many meshes share it.
        for (auto& [key, g] : shapes) drop(g);
        for (auto& [key, g] : colliderMeshes) drop(g);
        atlases.clear();
        for (FlatStream& stream : flatStreams) {
            glDeleteBuffers(1, &stream.vbo);
            glDeleteVertexArrays(1, &stream.vao);
        }
        glDeleteVertexArrays(1, &emptyVao);
        glDeleteTextures(1, &shadowTexture);
        glDeleteFramebuffers(1, &shadowFramebuffer);
        glDeleteTextures(1, &pictureTexture);
        glDeleteRenderbuffers(1, &pictureDepth);
        glDeleteFramebuffers(1, &pictureFramebuffer);
        for (GLuint p : {sceneProgram, depthProgram, flatProgram, postProgram, skyProgram}) glDeleteProgram(p);
    }

    // Flattens the vertices into one float array, measures the height and uploads everything once
    // as static data. An empty list gives a geometry with count 0 and height 0, which draws
    // nothing.
    Geometry uploadGeometry(const std::vector<ShapeVertex>& vertices) {
        upload.clear();
        for (const ShapeVertex& v : vertices) {
            // The order fixes the attribute offsets below: position at float 0, normal at 3, paint
            // at 6 and its mix at 10.
            for (float f : {v.position.x, v.position.y, v.position.z, v.normal.x, v.normal.y, v.normal.z, v.paint.r,
                            v.paint.g, v.paint.b, v.paint.a, v.paintMix}) {
                upload.push_back(f);
            }
        }
        Geometry g;
        g.count = static_cast<GLsizei>(vertices.size());
        if (!vertices.empty()) {
            // Starts from a real vertex and not from 0, so a shape lying between y = 2 and y = 3
            // measures 1 m, not 3 m.
            float low = vertices.front().position.y;
            float high = low;
            for (const ShapeVertex& v : vertices) {
                low = std::min(low, v.position.y);
                high = std::max(high, v.position.y);
            }
            g.height = high - low;
        }
        glGenVertexArrays(1, &g.vao);
        glGenBuffers(1, &g.vbo);
        glBindVertexArray(g.vao);
        glBindBuffer(GL_ARRAY_BUFFER, g.vbo);
        glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(upload.size() * sizeof(float)), upload.data(),
                     GL_STATIC_DRAW);
        // 44 bytes from one vertex to the next, with the attributes starting at bytes 0, 12, 24
        // and 40.
        constexpr GLsizei stride = 11 * sizeof(float);
        glEnableVertexAttribArray(0);
        glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, nullptr);
        glEnableVertexAttribArray(1);
        glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, bufferOffset(3 * sizeof(float)));
        glEnableVertexAttribArray(2);
        glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, bufferOffset(6 * sizeof(float)));
        glEnableVertexAttribArray(3);
        glVertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, bufferOffset(10 * sizeof(float)));
        glBindVertexArray(0);
        return g;
    }

    // The geometry a mesh asset is drawn with, looked up by the asset first so that a steady frame
    // builds no key.
    const Geometry& shape(const Mesh& mesh) {
        // A mesh seen for the first time gets an empty entry here; its null geometry fails the
        // test below and leads to buildShape.
        MeshEntry& entry = meshes[mesh.instanceId()];
        if (entry.geometry && entry.name == mesh.name && entry.center == mesh.center && entry.size == mesh.size) {
            return *entry.geometry;
        }
        // Only the entry is replaced. The former geometry stays in `shapes`, since other assets
        // may be drawn with it.
        entry = {mesh.name, mesh.center, mesh.size, &buildShape(mesh)};
        return *entry.geometry;
    }

    // Finds or builds the geometry for a kind of shape in a given box. Two assets with different
    // names share one buffer if both names lead to the same kind and their boxes are equal.
    const Geometry& buildShape(const Mesh& mesh) {
        const MeshShapes::Shape kind = MeshShapes::shapeFor(mesh.name);
        char key[160];
        // Hexadecimal floats write every bit of the value, so boxes that differ only slightly get
        // different keys; rounded decimals could merge them.
        std::snprintf(key, sizeof key, "%d %a %a %a %a %a %a", static_cast<int>(kind), mesh.center.x, mesh.center.y,
                      mesh.center.z, mesh.size.x, mesh.size.y, mesh.size.z);
        auto found = shapes.find(key);
        if (found != shapes.end()) return found->second;
        // The returned reference stays good as more shapes are added, because a std::map does not
        // move its elements. Mesh entries and draw items rely on that.
        return shapes.emplace(key, uploadGeometry(MeshShapes::build(kind, mesh.center, mesh.size))).first->second;
    }

    // A mesh collider is built from the mesh it collides as: its triangles are the shape. A road
    // tile's collider in asphalt (a strip of vertex pairs, left and right edge in driving order)
    // also carries its lane markings.
    const Geometry& colliderShape(const MeshCollider& collider, bool road) {
        // The first call for a collider settles its geometry, including whether markings were
        // added; later calls return it without looking at `road` or the triangles.
        auto found = colliderMeshes.find(collider.instanceId());
        if (found != colliderMeshes.end()) return found->second;
        const std::vector<Vector3>& v = collider.vertices();
        const std::vector<int>& t = collider.triangles();
        std::vector<ShapeVertex> vertices;
        // Takes whole triangles only: with 7 indices it builds two and leaves the last index out.
        for (std::size_t i = 0; i + 2 < t.size(); i += 3) {
            // An index that is negative or past the last vertex drops its triangle instead of
            // reading outside the array.
            const auto in = [&](int index) { return index >= 0 && static_cast<std::size_t>(index) < v.size(); };
            if (!in(t[i]) || !in(t[i + 1]) || !in(t[i + 2])) continue;
            const Vector3 a = v[static_cast<std::size_t>(t[i])];
            const Vector3 b = v[static_cast<std::size_t>(t[i + 1])];
            const Vector3 c = v[static_cast<std::size_t>(t[i + 2])];
            // One normal for the whole face, taken from its edges, so collider shapes look
            // flat-shaded. Its sign depends on the winding, which does no harm as the fragment
            // shader turns normals towards the eye.
            const Vector3 n = Vector3::cross(b - a, c - a).normalized();
            for (Vector3 p : {a, b, c}) vertices.push_back({p, n, Color::clear(), 0.0f});
        }
        if (road) MeshShapes::stripMarkings(v, vertices);
        return colliderMeshes.emplace(collider.instanceId(), uploadGeometry(vertices)).first->second;
    }

    // Returns the atlas for a pixel size, loading it on first use, or null if the font cannot be
    // loaded. Callers must test for null and leave the text out.
    GlyphAtlas* atlas(int pixels) {
        pixels = std::clamp(pixels, 4, 256);
        auto found = atlases.find(pixels);
        if (found != atlases.end()) return found->second.get();
        auto made = std::make_unique<GlyphAtlas>();
        std::string error;
        if (!made->load(settings.fontPath, pixels, error)) {
            // Keeps the first problem only, so a missing font neither hides a shader error nor
            // adds a line for each size asked for.
            if (problem.empty()) problem = "GUI text is not drawn: " + error;
            // The null is stored all the same, which stops further attempts at this size.
            made.reset();
        }
        return atlases.emplace(pixels, std::move(made)).first->second.get();
    }

    // Makes the off-screen picture on first use and gives it new storage when the size changes;
    // with the same size it returns at once. It may leave its own framebuffer bound, so draw()
    // reads the caller's binding beforehand and binds its target again afterwards.
    void preparePicture(int width, int height) {
        if (pictureFramebuffer && width == pictureWidth && height == pictureHeight) return;
        if (!pictureFramebuffer) {
            glGenFramebuffers(1, &pictureFramebuffer);
            glGenTextures(1, &pictureTexture);
            glGenRenderbuffers(1, &pictureDepth);
        }
        pictureWidth = width;
        pictureHeight = height;
        glBindTexture(GL_TEXTURE_2D, pictureTexture);
        glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
        // The picture is copied at its own size, one texel to one pixel, so filtering would add
        // nothing; this also avoids the default filter's need for mipmaps.
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
        glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
        glBindRenderbuffer(GL_RENDERBUFFER, pictureDepth);
        glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, width, height);
        glBindFramebuffer(GL_FRAMEBUFFER, pictureFramebuffer);
        glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, pictureTexture, 0);
        glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, pictureDepth);
    }

    // Fills the draw lists and the point lights from the scene.
    void collect(const Scene& scene, Vector3 eye) {
        opaque.clear();
        translucent.clear();
        points.clear();
        for (const auto& object : scene.objects()) {
            if (!object->activeInHierarchy()) continue;
            const Light* light = object->getComponent<Light>();
            const bool lit = light && light->isActiveAndEnabled();
            // Directional lights are left out because draw() picks the sun from them separately. A
            // light may sit on an object with no mesh, so it is gathered before the renderer is
            // checked.
            if (lit && light->type != LightType::Directional && light->intensity > 0.0f) {
                const Vector3 at = object->transform().position();
                // The range is kept at 0.01 m or more because the fragment shader divides by it.
                points.push_back({at,
                                  {light->color.r * light->intensity, light->color.g * light->intensity,
                                   light->color.b * light->intensity, 1.0f},
                                  std::max(light->range, 0.01f),
                                  Vector3::distance(at, eye)});
            }
            const MeshRenderer* renderer = object->getComponent<MeshRenderer>();
            if (!renderer || !renderer->isActiveAndEnabled()) continue;
            // A decal's renderer only lends it a colour; the decal pass draws it.
            if (object->getComponent<DecalMesh>()) continue;
            const MeshFilter* filter = object->getComponent<MeshFilter>();
            const Mesh* mesh = filter ? filter->sharedMesh.get() : nullptr;
            if (!mesh) continue;
            const Material* material = renderer->sharedMaterial(0);
            const Color color = material ? material->color : Color::white();
            // A fully transparent object would change no pixel, so it is dropped before any
            // geometry is built for it.
            if (color.a <= 0.0f) continue;
            const MeshCollider* collider = object->getComponent<MeshCollider>();
            const bool roadTile = MeshShapes::shapeFor(mesh->name) == MeshShapes::Shape::RoadTile;
            const bool asphalt = material && material->name.starts_with("asphalt");
            // The collider's own triangles win over the built-in shape wherever there are any; an
            // empty collider falls back to the shape the mesh name asks for.
            const Geometry& geometry = collider && !collider->triangles().empty()
                                           ? colliderShape(*collider, roadTile && asphalt)
                                           : shape(*mesh);
            const Transform& pose = object->transform();
            const Vector3 scale = pose.lossyScale();
            // A lamp glows by itself while its light is on, brighter with the light's intensity.
            const float glow = lit ? std::clamp(0.6f + 0.4f * light->intensity, 0.6f, 2.0f) : 0.0f;
            // Road surfaces (materials named for asphalt, road tiles) carry a grain.
            const bool road = asphalt || roadTile;
            // A flat level surface (a ground, a road, paint on it) casts no shadow worth its cost: in
            // the shadow map it would cover most of the texels.
            const bool flat = geometry.height * std::fabs(scale.y) < kFlatHeight &&
                              Vector3::dot(pose.rotation() * Vector3::up(), Vector3::up()) > 0.99f;
            // A lit lamp of intensity 1 gets a glow of 0.6 + 0.4 = 1.0, and from 3.5 upwards it
            // stays at 2.0. An alpha below 0.999 sends the item to the translucent list, which the
            // shadow pass does not read, so such an object casts no shadow whatever its flag says.
            DrawItem item{&geometry,
                          Matrix4::trs(pose.position(), pose.rotation(), scale),
                          normalMatrix(pose.rotation(), scale),
                          color,
                          glow,
                          road ? settings.roadGrain : 0.0f,
                          renderer->castShadows && !flat,
                          Vector3::distance(pose.position(), eye)};
            (color.a < 0.999f ? translucent : opaque).push_back(item);
        }
        // Blending depends on order, so the farthest go first. The opaque list needs no sorting,
        // as the depth test settles what is in front.
        std::sort(translucent.begin(), translucent.end(),
                  [](const DrawItem& a, const DrawItem& b) { return a.distance > b.distance; });
        if (points.size() > static_cast<std::size_t>(kMaxPointLights)) {
            // Only the nearest eight need to come first; the order of the rest does not matter
            // because resize drops them.
            std::partial_sort(points.begin(), points.begin() + kMaxPointLights, points.end(),
                              [](const PointLight& a, const PointLight& b) { return a.distance < b.distance; });
            points.resize(kMaxPointLights);
        }
    }

    // Draws a list with the program that is already bound, using uniform locations the caller
    // looked up in that same program.
    void drawItems(const std::vector<DrawItem>& items, GLint model, GLint normal, GLint color, GLint glow,
                   GLint grain) {
        for (const DrawItem& item : items) {
            glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m.data());
            // A location of -1 means the bound program does not have that uniform, and its value
            // is skipped.
            if (normal >= 0) glUniformMatrix3fv(normal, 1, GL_FALSE, item.normal.data());
            if (color >= 0) glUniform4f(color, item.color.r, item.color.g, item.color.b, item.color.a);
            if (glow >= 0) glUniform1f(glow, item.glow);
            if (grain >= 0) glUniform1f(grain, item.grain);
            glBindVertexArray(item.geometry->vao);
            glDrawArrays(GL_TRIANGLES, 0, item.geometry->count);
        }
    }

    // Uploads the collected vertices, draws them as one batch and empties the list. It leaves the
    // flat program and its own texture bound, so a pass that follows with another program must
    // bind that again. Texture 0 is passed by modes that sample no atlas.
    void drawFlat(const Matrix4& matrix, int mode, GLuint texture) {
        // Leaves before a stream is taken, so empty batches use up no buffer and change no GL
        // state.
        if (flat.empty()) return;
        glUseProgram(flatProgram);
        glUniformMatrix4fv(glGetUniformLocation(flatProgram, "uMatrix"), 1, GL_FALSE, matrix.m.data());
        glUniform1i(glGetUniformLocation(flatProgram, "uMode"), mode);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, texture);
        glUniform1i(glGetUniformLocation(flatProgram, "uAtlas"), 0);
        // Must come before the upload: it binds the buffer that glBufferSubData writes and the
        // vertex array that the draw call reads.
        flatStream(flat.size());
        glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(flat.size() * sizeof(FlatVertex)), flat.data());
        glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(flat.size()));
        flat.clear();
    }

    // The frame's next flat batch buffer, bound with its vertex array, with room for `vertices`.
    void flatStream(std::size_t vertices) {
        // Streams are added only when a frame has more batches than any before it. The vertex
        // array remembers the buffer's name, so the pointers set here stay right when that buffer
        // later gets larger storage.
        if (nextFlatStream == flatStreams.size()) {
            FlatStream made;
            glGenVertexArrays(1, &made.vao);
            glGenBuffers(1, &made.vbo);
            glBindVertexArray(made.vao);
            glBindBuffer(GL_ARRAY_BUFFER, made.vbo);
            glEnableVertexAttribArray(0);
            glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), nullptr);
            glEnableVertexAttribArray(1);
            glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), bufferOffset(offsetof(FlatVertex, r)));
            glEnableVertexAttribArray(2);
            glVertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(FlatVertex), bufferOffset(offsetof(FlatVertex, u)));
            flatStreams.push_back(made);
        }
        FlatStream& stream = flatStreams[nextFlatStream++];
        glBindVertexArray(stream.vao);
        glBindBuffer(GL_ARRAY_BUFFER, stream.vbo);
        if (stream.capacity < vertices) {
            // At least doubles, so a slowly growing batch seldom reallocates: with room for 100, a
            // request for 120 gives 200 and one for 500 gives 500. A new stream starts at 0 and
            // gets just what is asked for.
            stream.capacity = std::max(vertices, stream.capacity * 2);
            glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(stream.capacity * sizeof(FlatVertex)), nullptr,
                         GL_DYNAMIC_DRAW);
        }
    }

    // Adds a rectangle as two triangles, a-b-d and a-d-e, that share the diagonal from (x0, y0) to
    // (x1, y1). The texture coordinates follow the same corners.
    void flatQuad(float x0, float y0, float x1, float y1, Color c, float u0 = 0, float v0 = 0, float u1 = 1,
                  float v1 = 1) {
        const FlatVertex a{x0, y0, 0, c.r, c.g, c.b, c.a, u0, v0};
        const FlatVertex b{x1, y0, 0, c.r, c.g, c.b, c.a, u1, v0};
        const FlatVertex d{x1, y1, 0, c.r, c.g, c.b, c.a, u1, v1};
        const FlatVertex e{x0, y1, 0, c.r, c.g, c.b, c.a, u0, v1};
        for (const FlatVertex& v : {a, b, d, a, d, e}) flat.push_back(v);
    }

    // Draws the shadow casters as the sun sees them and returns the matrix the scene shader needs
    // to look into that map. It leaves the shadow framebuffer and its viewport set, so the caller
    // must restore both, and it relies on depth testing and depth writes being on.
    Matrix4 shadowPass(const Scene& scene, const CameraView& view, Vector3 forward, Vector3 toSun, float distance) {
        const float radius = distance / 2.0f;
        // The covered box is centred half the shadow distance ahead of the eye, so little of the
        // map is spent behind the camera. For 150 m the radius is 75 m and the centre lies 75 m
        // ahead.
        const Vector3 centre = view.eye() + forward * radius;
        // The light stands two radii back towards the sun and sees four radii deep: for 150 m that
        // is 150 m back and 300 m of depth, so casters well above the centre still land in the
        // map.
        const Matrix4 lightView = Matrix4::lookAlong(centre + toSun * (radius * 2.0f), toSun * -1.0f, Vector3::up());
        const Matrix4 lightViewProjection = Matrix4::orthographic(radius, radius, 0.0f, radius * 4.0f) * lightView;
        (void)scene;
        const int side = std::clamp(settings.shadowMapSize, 16, 8192);
        glBindFramebuffer(GL_FRAMEBUFFER, shadowFramebuffer);
        glViewport(0, 0, side, side);
        glClear(GL_DEPTH_BUFFER_BIT);
        glUseProgram(depthProgram);
        glUniformMatrix4fv(glGetUniformLocation(depthProgram, "uLightViewProjection"), 1, GL_FALSE,
                           lightViewProjection.m.data());
        const GLint model = glGetUniformLocation(depthProgram, "uModel");
        for (const DrawItem& item : opaque) {
            // Glowing lamps are skipped, as a lamp's own body would otherwise block light around
            // it.
            if (!item.castShadows || item.glow > 0.0f) continue;
            glUniformMatrix4fv(model, 1, GL_FALSE, item.model.m.data());
            glBindVertexArray(item.geometry->vao);
            glDrawArrays(GL_TRIANGLES, 0, item.geometry->count);
        }
        return lightViewProjection;
    }

    // The sky fills what the opaque surfaces left empty: drawn at the far plane, depth-tested, so
    // only the uncovered pixels are shaded.
    // `right` and `up` reach from the picture's middle to its edges at unit distance ahead.
    void drawSky(Vector3 forward, Vector3 right, Vector3 up) {
        // Leaves the scene program bound and the usual depth state restored, whatever was drawn
        // before it.
        glUseProgram(skyProgram);
        glUniform3f(glGetUniformLocation(skyProgram, "uForward"), forward.x, forward.y, forward.z);
        glUniform3f(glGetUniformLocation(skyProgram, "uRight"), right.x, right.y, right.z);
        glUniform3f(glGetUniformLocation(skyProgram, "uUp"), up.x, up.y, up.z);
        const Color h = settings.sky;
        const Color z = settings.skyZenith;
        glUniform3f(glGetUniformLocation(skyProgram, "uHorizon"), h.r, h.g, h.b);
        glUniform3f(glGetUniformLocation(skyProgram, "uZenith"), z.r, z.g, z.b);
        // The sky's depth is exactly 1.0, the same as the cleared depth; with GL_LESS it would
        // fail the test on every empty pixel.
        glDepthFunc(GL_LEQUAL);
        glDepthMask(GL_FALSE);
        glBindVertexArray(emptyVao);
        // One triangle with corners (-1, -1), (3, -1) and (-1, 3) covers the whole picture, which
        // avoids the seam two triangles would have.
        glDrawArrays(GL_TRIANGLES, 0, 3);
        glDepthMask(GL_TRUE);
        glDepthFunc(GL_LESS);
        glUseProgram(sceneProgram);
    }

    // Text meshes in the world: each line centred on its object in the object's x-y plane, read
    // from the side its forward axis points away from, one font unit of line height times the
    // character size in metres, with a dark outline, unlit and depth-tested.
    void worldTexts(const Scene& scene, const Matrix4& viewProjection) {
        // One atlas size serves all world texts; the matrix does the scaling, so signs of
        // different sizes need no further atlases.
        GlyphAtlas* font = atlas(settings.worldTextPixels);
        if (!font) return;
        const float pixelsPerUnit = static_cast<float>(font->lineHeight());
        for (const auto& object : scene.objects()) {
            if (!object->activeInHierarchy()) continue;
            const TextMesh* text = object->getComponent<TextMesh>();
            if (!text || !text->isActiveAndEnabled() || text->text.empty()) continue;
            const Transform& pose = object->transform();
            // A font size of 0 or less means the text asks for none, and the setting's default is
            // used.
            const float units = static_cast<float>(text->fontSize > 0 ? text->fontSize : settings.textMeshFontSize);
            // With a character size of 0.1, a font size of 20 and an atlas line of 40 pixels, a
            // pixel is 0.1 * 20 / 40 = 0.05 m and a line is 2 m high.
            const float metresPerPixel = text->characterSize * units / pixelsPerUnit;
            // Glyph pixels (x right, y down, centred) to the object's frame, then to the world.
            const Matrix4 toWorld = Matrix4::trs(pose.position(), pose.rotation(), pose.lossyScale()) *
                                    Matrix4::scaling({metresPerPixel, -metresPerPixel, metresPerPixel});
            const Color c = text->color;
            // About an eighteenth of the line height and at least one pixel: a 40 pixel line gives
            // 40 / 18 = 2.2, rounded to 2.
            const float o = std::max(1.0f, std::round(pixelsPerUnit / 18.0f));
            for (const auto& [dx, dy] : {std::pair{-o, -o}, std::pair{o, -o}, std::pair{-o, o}, std::pair{o, o}}) {
                worldLines(*font, text->text, dx, dy, {0.0f, 0.0f, 0.0f, c.a * settings.textOutlineOpacity});
            }
            // Added after the four outline copies so that it covers them. All five lie in one
            // plane, which works because depth is not written during this pass and the drawing
            // order decides.
            worldLines(*font, text->text, 0.0f, 0.0f, c);
            // Each text needs a flush of its own, as the object's pose is in the matrix and not in
            // the vertices.
            drawFlat(viewProjection * toWorld, 1, font->texture());
        }
    }

    void worldLines(const GlyphAtlas& font, const std::string& text, float dx, float dy, Color c) {
        int lines = 1;
        for (char ch : text) lines += ch == '\n' ? 1 : 0;
        // Puts the block's middle at the object: two lines of 40 pixels start at -40 and 0.
        float y = -static_cast<float>(lines * font.lineHeight()) / 2.0f + dy;
        const char* begin = text.data();
        const char* end = begin + text.size();
        // The test includes `end` so that an empty last line still takes its turn; after the last
        // line `begin` is one past `end` and the loop stops.
        while (begin <= end) {
            const char* lineEnd = std::find(begin, end, '\n');
            float x = -static_cast<float>(font.width(begin, lineEnd)) / 2.0f + dx;
            for (const char* ch = begin; ch != lineEnd; ++ch) {
                const GlyphAtlas::Glyph& g = font.glyph(*ch);
                // A glyph without a picture, such as a space, adds no quad but still moves the pen
                // on.
                if (g.width > 0) {
                    flatQuad(x, y, x + static_cast<float>(g.width), y + static_cast<float>(g.height), c, g.u0, g.v0,
                             g.u1, g.v1);
                }
                x += static_cast<float>(g.advance);
            }
            y += static_cast<float>(font.lineHeight());
            begin = lineEnd + 1;
        }
    }

    // Builds a square for each particle from the camera's right and up vectors, so that it faces
    // the viewer, and draws all systems in one batch. The particles are blended in list order,
    // without sorting.
    void particles(const Scene& scene, const CameraView& view, Vector3 right, Vector3 up) {
        for (const auto& object : scene.objects()) {
            if (!object->activeInHierarchy()) continue;
            const ParticleSystem* system = object->getComponent<ParticleSystem>();
            if (!system || !system->isActiveAndEnabled()) continue;
            // The colour of the system's own material where it has one (sparks), else smoke grey.
            Color tint = settings.particleColor;
            if (const MeshRenderer* renderer = object->getComponent<MeshRenderer>()) {
                if (const Material* material = renderer->sharedMaterial(0)) tint = material->color;
            }
            for (const Particle& p : system->particles()) {
                // Fades evenly over the lifetime: at age 1 of 4 the alpha is multiplied by 0.75. A
                // lifetime of 0 counts as used up, which makes the particle invisible and avoids
                // dividing by zero.
                const float life = p.lifetime > 0.0f ? std::clamp(p.age / p.lifetime, 0.0f, 1.0f) : 1.0f;
                const Color c{tint.r, tint.g, tint.b, tint.a * (1.0f - life)};
                const float h = p.size / 2.0f;
                const Vector3 corners[4] = {p.position - right * h - up * h, p.position + right * h - up * h,
                                            p.position + right * h + up * h, p.position - right * h + up * h};
                const float uv[4][2] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
                for (int k : {0, 1, 2, 0, 2, 3}) {
                    flat.push_back({corners[k].x, corners[k].y, corners[k].z, c.r, c.g, c.b, c.a, uv[k][0], uv[k][1]});
                }
            }
        }
        drawFlat(view.viewProjection(), 2, 0);
    }

    // Decals lit by the ambient light and the sun (no shadow), lifted towards the camera.
    void decals(Engine& engine, const CameraView& view, Vector3 toSun, Color sun) {
        // The lighting is worked out here, once per quad, because the flat shader knows no lights.
        // `sun` must arrive with its intensity already multiplied in.
        const DecalRenderer* gathered = engine.findService<DecalRenderer>();
        if (!gathered) return;
        for (const DecalQuad& quad : gathered->quads()) {
            if (quad.color.a <= 0.0f) continue;
            // A decal turned away from the sun gets 0 and keeps the ambient light alone; a
            // negative value would darken it below that.
            const float facing = std::max(Vector3::dot(quad.normal.normalized(), toSun), 0.0f);
            const Color c{std::min(1.0f, quad.color.r * (settings.ambient.r + sun.r * facing)),
                          std::min(1.0f, quad.color.g * (settings.ambient.g + sun.g * facing)),
                          std::min(1.0f, quad.color.b * (settings.ambient.b + sun.b * facing)), quad.color.a};
            for (int k : {0, 1, 2, 0, 2, 3}) {
                const Vector3 p = quad.corners[static_cast<std::size_t>(k)];
                flat.push_back({p.x, p.y, p.z, c.r, c.g, c.b, c.a, 0.0f, 0.0f});
            }
        }
        drawFlat(view.viewProjection(), 0, 0);
    }

    void gui(Engine& engine, int width, int height) {
        const Gui* found = engine.findService<Gui>();
        if (!found || found->items().empty()) return;
        const Gui& pass = *found;
        // Converts from the screen size the GUI was laid out for to the picture's size: a layout
        // 1920 wide in a picture 960 wide gives 0.5. The lower bound of 1 avoids a division by
        // zero.
        const float sx = static_cast<float>(width) / static_cast<float>(std::max(1, pass.screenWidth()));
        const float sy = static_cast<float>(height) / static_cast<float>(std::max(1, pass.screenHeight()));
        // Pixels from the top left to clip space.
        Matrix4 screen =
            Matrix4::orthographic(static_cast<float>(width) / 2.0f, static_cast<float>(height) / 2.0f, -1.0f, 1.0f);
        // Applied from right to left: the origin moves to the picture's middle, then y is flipped.
        // The point (0, 0) goes to (-width / 2, height / 2), which is the top left corner in clip
        // space.
        screen = screen * Matrix4::scaling({1.0f, -1.0f, 1.0f}) *
                 Matrix4::translation({-static_cast<float>(width) / 2.0f, -static_cast<float>(height) / 2.0f, 0.0f});
        // Every item goes into one batch, drawn in order, until the text needs another font's atlas.
        constexpr float kPlain = -1.0f;  // texture coordinate of a quad without text
        // The atlas the pending batch needs, or 0 while it holds only plain quads. Those do not
        // use the atlas, so they can join the batch of whichever font comes next.
        GLuint batch = 0;
        for (const GuiItem& item : pass.items()) {
            const GuiStyle& style = pass.skin().style(item.style);
            const float x0 = item.rect.x * sx;
            const float y0 = item.rect.y * sy;
            const float x1 = (item.rect.x + item.rect.width) * sx;
            const float y1 = (item.rect.y + item.rect.height) * sy;
            if (item.kind == GuiItemKind::Fill) {
                flatQuad(x0, y0, x1, y1, item.color, kPlain, kPlain, kPlain, kPlain);
                continue;
            }
            // The background is a nearly black tint of the item's colour, 5 percent of each
            // channel, and goes in before the text so that it lies beneath it.
            if (item.kind == GuiItemKind::Box || style.drawBackground) {
                flatQuad(x0, y0, x1, y1,
                         {0.05f * item.color.r, 0.05f * item.color.g, 0.05f * item.color.b,
                          settings.guiBoxOpacity * item.color.a},
                         kPlain, kPlain, kPlain, kPlain);
            }
            if (item.text.empty()) continue;
            const int points = item.fontSize > 0 ? item.fontSize : settings.defaultFontSize;
            // Large text shrinks with a screen smaller than the one the GUI's sizes are meant for,
            // never below the default size, so a small picture keeps its labels apart and legible.
            const float small = std::min(1.0f, static_cast<float>(std::max(1, pass.screenHeight())) /
                                                   static_cast<float>(std::max(1, settings.guiReferenceHeight)));
            // With a default size of 16 on a screen half the reference height, 40 points become
            // max(16, 20) = 20 and 24 points become max(16, 12) = 16. Text asked for at 12 keeps
            // its 12, as the lower bound is the smaller of its own size and the default. The
            // result is then scaled to the picture.
            const float pixels = std::max(static_cast<float>(std::min(points, settings.defaultFontSize)),
                                          static_cast<float>(points) * small) *
                                 sy;
            GlyphAtlas* font = atlas(static_cast<int>(std::lround(pixels)));
            if (!font) continue;
            // Quads already collected must be drawn with the old atlas before the new one takes
            // over. Flushing here and not sorting by font keeps later items on top of earlier
            // ones.
            if (batch != 0 && batch != font->texture()) drawFlat(screen, 3, batch);
            batch = font->texture();
            const Color c{style.textColor.r * item.color.r, style.textColor.g * item.color.g,
                          style.textColor.b * item.color.b, style.textColor.a * item.color.a};
            // An outline of the opposite lightness keeps the text legible over any scene, its
            // width growing with the text's size on the screen.
            const float luma = 0.2126f * c.r + 0.7152f * c.g + 0.0722f * c.b;
            // Light text gets a black outline and dark text a white one; white text has a luma of
            // 1.0 and so takes 0.
            const float shade = luma > 0.5f ? 0.0f : 1.0f;
            const Color outline{shade, shade, shade, c.a * settings.textOutlineOpacity};
            const float o = std::max(1.0f, std::round(static_cast<float>(font->lineHeight()) / 18.0f));
            // Four diagonal copies make the outline: half the fill of eight, and as legible.
            for (const auto& [dx, dy] : {std::pair{-o, -o}, std::pair{o, -o}, std::pair{-o, o}, std::pair{o, o}}) {
                textBlock(*font, item.text, style.alignment, x0 + dx, y0 + dy, x1 + dx, y1 + dy, outline, width,
                          height);
            }
            // Comes last so that the text lies over its outline copies, which are in the same
            // batch.
            textBlock(*font, item.text, style.alignment, x0, y0, x1, y1, c, width, height);
        }
        // Draws what is left after the last item, including a GUI of plain boxes only, for which
        // no atlas was ever chosen.
        drawFlat(screen, 3, batch);
    }

    // Lays the text out in the rectangle by its anchor, moved back inside the picture where the
    // rectangle reaches past an edge (a label at the screen's foot stays whole in a small picture).
    void textBlock(const GlyphAtlas& font, const std::string& text, TextAnchor anchor, float x0, float y0, float x1,
                   float y1, Color c, int width, int height) {
        int lines = 1;
        for (char ch : text) lines += ch == '\n' ? 1 : 0;
        const float blockHeight = static_cast<float>(lines * font.lineHeight());
        // Relies on the anchor's values running row by row, three to a row: value 5 gives column 2
        // and row 1, right and middle.
        const int column = static_cast<int>(anchor) % 3;  // left, centre, right
        const int row = static_cast<int>(anchor) / 3;     // upper, middle, lower
        float y = row == 0 ? y0 : row == 1 ? (y0 + y1 - blockHeight) / 2.0f : y1 - blockHeight;
        // In a picture 100 pixels high, a 20 pixel block that would start at 90 starts at 80. The
        // limit at 0 is applied last, so a block taller than the picture shows its top and runs
        // off the foot.
        y = std::max(0.0f, std::min(y, static_cast<float>(height) - blockHeight));
        const char* begin = text.data();
        const char* end = begin + text.size();
        while (begin <= end) {
            const char* lineEnd = std::find(begin, end, '\n');
            const float w = static_cast<float>(font.width(begin, lineEnd));
            float x = column == 0 ? x0 : column == 1 ? (x0 + x1 - w) / 2.0f : x1 - w;
            // Kept inside the picture like y, with the left edge winning for a line that is too
            // wide. Rounding puts glyphs on whole pixels, so they match the atlas texels and stay
            // sharp.
            x = std::round(std::max(0.0f, std::min(x, static_cast<float>(width) - w)));
            const float top = std::round(y);
            for (const char* ch = begin; ch != lineEnd; ++ch) {
                const GlyphAtlas::Glyph& g = font.glyph(*ch);
                if (g.width > 0) {
                    flatQuad(x, top, x + static_cast<float>(g.width), top + static_cast<float>(g.height), c, g.u0, g.v0,
                             g.u1, g.v1);
                }
                x += static_cast<float>(g.advance);
            }
            y += static_cast<float>(font.lineHeight());
            begin = lineEnd + 1;
        }
    }
};

// Compiles the shaders and makes the shadow map at once, so a GL context must already be current.
// Failures do not throw here; they are left in problem().
Renderer::Renderer(RendererSettings settings) : impl_(std::make_unique<Impl>(std::move(settings))) {}
// Defined here because destroying the implementation needs its full type, which exists only in
// this file.
Renderer::~Renderer() = default;

// Empty while nothing has gone wrong. Fonts are loaded as text is first drawn, so it can also fill
// during draw() and is worth reading again after a frame.
const std::string& Renderer::problem() const { return impl_->problem; }

// Returns the active cameras from the lowest depth to the highest. The sort is stable, so cameras
// of equal depth keep their order in the scene.
std::vector<Camera*> Renderer::cameras(const Scene& scene) {
    std::vector<Camera*> found;
    for (const auto& object : scene.objects()) {
        if (!object->activeInHierarchy()) continue;
        Camera* camera = object->getComponent<Camera>();
        if (camera && camera->isActiveAndEnabled()) found.push_back(camera);
    }
    std::stable_sort(found.begin(), found.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
    return found;
}

// Searches from the highest depth down for a camera tagged "MainCamera", and without one takes the
// camera of the highest depth. Null means the scene has no active camera, which draw() accepts.
Camera* Renderer::mainCamera(const Scene& scene) {
    const std::vector<Camera*> all = cameras(scene);
    for (auto camera = all.rbegin(); camera != all.rend(); ++camera) {
        if ((*camera)->gameObject().tag() == "MainCamera") return *camera;
    }
    return all.empty() ? nullptr : all.back();
}

// Renders a whole frame. With a null camera it only clears to the sky colour and draws the GUI. On
// return the caller's framebuffer is bound again, with blending and depth testing off and no
// vertex array bound.
void Renderer::draw(Engine& engine, const Camera* camera, int width, int height) {
    Impl& r = *impl_;
    r.nextFlatStream = 0;
    // A minimised window may report 0; at least 1 keeps the aspect ratio and the picture's storage
    // valid.
    width = std::max(1, width);
    height = std::max(1, height);
    GLint target = 0;
    // Must be read before preparePicture or the shadow pass binds a framebuffer of its own, or the
    // caller's target would be lost.
    glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target);
    const Color sky = r.settings.sky;

    // A camera whose post effect changes the colours draws into a picture of its own that the
    // effect then copies out; otherwise the scene goes straight into the caller's framebuffer,
    // saving a pass over every pixel.
    float saturation = 1.0f;
    if (camera) {
        if (const CameraPostEffects* post = camera->gameObject().getComponent<CameraPostEffects>()) {
            if (post->isActiveAndEnabled()) saturation = post->saturationFactor();
        }
    }
    // Exactly 1 is the factor at which the effect's shader changes nothing, so the extra pass can
    // be left out.
    const bool postEffect = saturation != 1.0f;
    GLuint sceneTarget = static_cast<GLuint>(target);
    if (postEffect) {
        r.preparePicture(width, height);
        sceneTarget = r.pictureFramebuffer;
    }
    if (camera) {
        const Scene& scene = engine.scene();
        const CameraView view(*camera, width, height);
        const Quaternion q = camera->transform().rotation();
        // Has to run before the shadow pass, the point light uniforms and both item draws, as they
        // all read the lists it fills.
        r.collect(scene, view.eye());

        // The sun: the first directional light that is on, else the settings' own.
        Vector3 toSun = r.settings.sunDirection.normalized() * -1.0f;
        Color sun = r.settings.sunColor;
        float sunIntensity = r.settings.sunIntensity;
        for (const auto& object : scene.objects()) {
            const Light* light = object->activeInHierarchy() ? object->getComponent<Light>() : nullptr;
            if (light && light->isActiveAndEnabled() && light->type == LightType::Directional) {
                // A directional light shines along its forward axis, while the shader wants the
                // direction towards the sun.
                toSun = object->transform().forward() * -1.0f;
                sun = light->color;
                sunIntensity = light->intensity;
                break;
            }
        }
        const RenderSettings* quality = engine.findService<RenderSettings>();
        // Takes 150 m if no render settings service is found, and never reaches past the camera's
        // far plane, beyond which nothing is drawn.
        const float shadowDistance = std::min(quality ? quality->shadowDistance() : 150.0f, camera->farClipPlane);

        glEnable(GL_DEPTH_TEST);
        // Both sides of a face are drawn, so shapes and collider meshes need no particular
        // winding.
        glDisable(GL_CULL_FACE);
        glDisable(GL_BLEND);
        // A depth clear obeys this mask, so it must be on before the shadow map and the scene
        // target are cleared.
        glDepthMask(GL_TRUE);
        Matrix4 lightViewProjection;
        // Without a shadow distance or any sunlight the whole pass is skipped; uShadows is then 0
        // and the shader does not use the matrix left at its default.
        const bool shadows = shadowDistance > 0.0f && sunIntensity > 0.0f;
        if (shadows) lightViewProjection = r.shadowPass(scene, view, q * Vector3::forward(), toSun, shadowDistance);

        // The shadow pass may have left its own framebuffer and square viewport in place, so both
        // are set again here.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
        glViewport(0, 0, width, height);
        glClearColor(sky.r, sky.g, sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        const GLuint p = r.sceneProgram;
        glUseProgram(p);
        const Matrix4 viewProjection = view.viewProjection();
        glUniformMatrix4fv(glGetUniformLocation(p, "uViewProjection"), 1, GL_FALSE, viewProjection.m.data());
        glUniformMatrix4fv(glGetUniformLocation(p, "uLightViewProjection"), 1, GL_FALSE, lightViewProjection.m.data());
        const Vector3 eye = view.eye();
        glUniform3f(glGetUniformLocation(p, "uEye"), eye.x, eye.y, eye.z);
        glUniform3f(glGetUniformLocation(p, "uToSun"), toSun.x, toSun.y, toSun.z);
        glUniform3f(glGetUniformLocation(p, "uSunColor"), sun.r * sunIntensity, sun.g * sunIntensity,
                    sun.b * sunIntensity);
        glUniform3f(glGetUniformLocation(p, "uAmbient"), r.settings.ambient.r, r.settings.ambient.g,
                    r.settings.ambient.b);
        glUniform1i(glGetUniformLocation(p, "uShadows"), shadows ? 1 : 0);
        glUniform1f(glGetUniformLocation(p, "uShadowDistance"), shadowDistance);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.shadowTexture);
        glUniform1i(glGetUniformLocation(p, "uShadowMap"), 0);
        // Never more than eight, because collect() has cut the list, so the slot index below stays
        // in range.
        const int count = static_cast<int>(r.points.size());
        glUniform1i(glGetUniformLocation(p, "uPointCount"), count);
        for (int i = 0; i < count; ++i) {
            const PointLight& light = r.points[static_cast<std::size_t>(i)];
            const Impl::PointSlot& slot = r.pointSlots[static_cast<std::size_t>(i)];
            glUniform3f(slot.position, light.position.x, light.position.y, light.position.z);
            glUniform3f(slot.color, light.color.r, light.color.g, light.color.b);
            glUniform1f(slot.range, light.range);
        }
        const GLint model = glGetUniformLocation(p, "uModel");
        const GLint normal = glGetUniformLocation(p, "uNormalMatrix");
        const GLint color = glGetUniformLocation(p, "uColor");
        const GLint glow = glGetUniformLocation(p, "uGlow");
        const GLint grain = glGetUniformLocation(p, "uGrain");
        // Goes before the sky and all blended layers, so that the depth it writes can hide them.
        r.drawItems(r.opaque, model, normal, color, glow, grain);
        // The sky's rays: a perspective camera's spread with its field of view; an orthographic
        // one looks along one ray.
        const float halfUp = camera->orthographic ? 0.0f : std::tan(camera->fieldOfView * 3.14159265f / 360.0f);
        // Widens the vertical spread by the picture's shape: a field of view of 60 degrees gives
        // tan(30 degrees) = 0.577 upwards, and at 16:9 about 1.03 sideways.
        const float halfRight = halfUp * static_cast<float>(width) / static_cast<float>(height);
        r.drawSky(q * Vector3::forward(), q * Vector3::right() * halfRight, q * Vector3::up() * halfUp);

        // Translucent surfaces (skid marks, glass) over the opaque ones, far to near, lifted towards
        // the camera so a decal on the road never flickers with it.
        glEnable(GL_BLEND);
        glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // Blended surfaces are still hidden by opaque ones but write no depth, so they do not cut
        // holes in one another where they overlap.
        glDepthMask(GL_FALSE);
        glEnable(GL_POLYGON_OFFSET_FILL);
        glPolygonOffset(-1.0f, -4.0f);
        r.decals(engine, view, toSun, {sun.r * sunIntensity, sun.g * sunIntensity, sun.b * sunIntensity, 1.0f});
        // The decals may have switched to the flat program, and setting these uniforms without
        // switching back would reach the wrong one.
        glUseProgram(p);
        r.drawItems(r.translucent, model, normal, color, glow, grain);
        // Only surfaces lying on others need the lift; texts and particles are tested at their
        // true depth.
        glDisable(GL_POLYGON_OFFSET_FILL);
        r.worldTexts(scene, viewProjection);
        r.particles(scene, view, q * Vector3::right(), q * Vector3::up());
        // Switched back on so that later depth clears and writes work.
        glDepthMask(GL_TRUE);
        glDisable(GL_BLEND);
    } else {
        // Without a camera there is no post effect, so this is the caller's framebuffer.
        glBindFramebuffer(GL_FRAMEBUFFER, sceneTarget);
        glViewport(0, 0, width, height);
        glClearColor(sky.r, sky.g, sky.b, 1.0f);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    }

    // The picture through the camera's post effect into the caller's framebuffer, the GUI on top.
    glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target));
    glViewport(0, 0, width, height);
    // The copy and the GUI must cover everything, whatever depth the scene left behind.
    glDisable(GL_DEPTH_TEST);
    if (postEffect) {
        glUseProgram(r.postProgram);
        glActiveTexture(GL_TEXTURE0);
        glBindTexture(GL_TEXTURE_2D, r.pictureTexture);
        glUniform1i(glGetUniformLocation(r.postProgram, "uPicture"), 0);
        glUniform1f(glGetUniformLocation(r.postProgram, "uSaturation"), saturation);
        glBindVertexArray(r.emptyVao);
        // Blending is still off here, so the picture replaces the target's pixels instead of
        // mixing with them.
        glDrawArrays(GL_TRIANGLES, 0, 3);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    // Drawn after the post effect, so the GUI keeps its own colours whatever the saturation.
    r.gui(engine, width, height);
    glDisable(GL_BLEND);
    glBindVertexArray(0);
}

}  // namespace lanesplit
