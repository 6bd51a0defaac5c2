/*
 * Opens an EGL display that needs no window, makes a desktop OpenGL context current on the calling
 * thread and gives it renderbuffers to draw into. create() runs these steps in order and hands the
 * object over once the last check passes; on an early return the destructor releases what was made
 * so far. After that, bind() directs drawing at the framebuffer and readPixels() fetches the
 * result, and both need this context to be current. Readback goes through a scratch buffer that is
 * kept between calls.
 */
#include "platform/render/gl/HeadlessContext.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>

#include <cstring>

#include "platform/render/gl/GlApi.h"

namespace lanesplit {

namespace {

// eglGetError also resets the thread's stored error, so this has to run straight after the call
// that failed. Four hex digits are the minimum, as in 0x3001.
std::string eglFailure(const char* what) {
    char code[16];
    std::snprintf(code, sizeof code, "0x%04x", static_cast<unsigned>(eglGetError()));
    return std::string(what) + " failed (EGL error " + code + ")";
}

}  // namespace

std::unique_ptr<HeadlessContext> HeadlessContext::create(int width, int height, std::string& error) {
    // Checked before EGL is touched, so a bad size costs nothing. At the upper limit readPixels()
    // moves 8192 * 8192 * 3 = 201,326,592 bytes.
    if (width < 1 || height < 1 || width > 8192 || height > 8192) {
        error = "picture size " + std::to_string(width) + "x" + std::to_string(height) + " is outside 1..8192";
        return nullptr;
    }
    auto getDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(eglGetProcAddress("eglGetPlatformDisplayEXT"));
    if (!getDisplay) {
        error = "EGL has no eglGetPlatformDisplayEXT (Mesa's EGL is needed: libegl-mesa0)";
        return nullptr;
    }
    EGLDisplay display = getDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
    EGLint major = 0;
    EGLint minor = 0;
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) {
        error = eglFailure("opening EGL's surfaceless display");
        return nullptr;
    }
    // The private constructor rules out make_unique. From here an early return runs the
    // destructor, which skips the OpenGL calls while context_ is still null.
    std::unique_ptr<HeadlessContext> context(new HeadlessContext());
    context->display_ = display;
    // The API is chosen per thread and defaults to OpenGL ES, so this has to come before
    // eglCreateContext.
    if (!eglBindAPI(EGL_OPENGL_API)) {
        error = eglFailure("choosing desktop OpenGL");
        return nullptr;
    }
    const EGLint attributes[] = {
        EGL_CONTEXT_MAJOR_VERSION,           3,       EGL_CONTEXT_MINOR_VERSION, 3, EGL_CONTEXT_OPENGL_PROFILE_MASK,
        EGL_CONTEXT_OPENGL_CORE_PROFILE_BIT, EGL_NONE};
    // No config is given because no surface is ever attached; the pixel formats come from the
    // renderbuffers below.
    EGLContext gl = eglCreateContext(display, EGL_NO_CONFIG_KHR, EGL_NO_CONTEXT, attributes);
    if (gl == EGL_NO_CONTEXT) {
        error = eglFailure("creating an OpenGL 3.3 core context");
        return nullptr;
    }
    // Stored before the context is made current, so that a failure there still leaves it to the
    // destructor.
    context->context_ = gl;
    if (!eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, gl)) {
        error = eglFailure("making the OpenGL context current");
        return nullptr;
    }
    context->width_ = width;
    context->height_ = height;
    glGenFramebuffers(1, &context->framebuffer_);
    glGenRenderbuffers(1, &context->colour_);
    glGenRenderbuffers(1, &context->depth_);
    glBindRenderbuffer(GL_RENDERBUFFER, context->colour_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, width, height);
    glBindRenderbuffer(GL_RENDERBUFFER, context->depth_);
    glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH24_STENCIL8, width, height);
    // Stays bound on return, so the caller can draw at once; the viewport is left to bind().
    glBindFramebuffer(GL_FRAMEBUFFER, context->framebuffer_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, context->colour_);
    glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_STENCIL_ATTACHMENT, GL_RENDERBUFFER, context->depth_);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        error = "the offscreen framebuffer is incomplete";
        return nullptr;
    }
    return context;
}

HeadlessContext::~HeadlessContext() {
    auto display = static_cast<EGLDisplay>(display_);
    // The deletes act on the current context, so this one must be current here. Names that are
    // still 0 are ignored by OpenGL.
    if (context_) {
        glDeleteFramebuffers(1, &framebuffer_);
        glDeleteRenderbuffers(1, &colour_);
        glDeleteRenderbuffers(1, &depth_);
        // EGL puts off destroying a context that is still current, so it is released first.
        eglMakeCurrent(display, EGL_NO_SURFACE, EGL_NO_SURFACE, EGL_NO_CONTEXT);
        eglDestroyContext(display, static_cast<EGLContext>(context_));
    }
    // The display stays initialised: EGL hands every context of the process the same one, and
    // terminating it would unload the driver along with the memory it still holds.
}

std::string HeadlessContext::rendererName() const {
    const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
    return name ? name : "";
}

void HeadlessContext::bind() {
    // The viewport belongs to the context, not to the framebuffer, so a pass of another size would
    // leave its own behind.
    glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
    glViewport(0, 0, width_, height_);
}

void HeadlessContext::readPixels(std::vector<std::uint8_t>& rgb) {
    const std::size_t row = static_cast<std::size_t>(width_) * 3;
    rows_.resize(row * static_cast<std::size_t>(height_));
    rgb.resize(rows_.size());
    glBindFramebuffer(GL_READ_FRAMEBUFFER, framebuffer_);
    // The default alignment of 4 would pad rows: 5 pixels take 15 bytes but would be stored as 16,
    // and the row offsets below would no longer fit.
    glPixelStorei(GL_PACK_ALIGNMENT, 1);
    glReadPixels(0, 0, width_, height_, GL_RGB, GL_UNSIGNED_BYTE, rows_.data());
    // OpenGL's rows start at the bottom.
    for (int y = 0; y < height_; ++y) {
        // Row 0 of the result comes from row height_ - 1 of the readback.
        std::memcpy(rgb.data() + static_cast<std::size_t>(y) * row,
                    rows_.data() + static_cast<std::size_t>(height_ - 1 - y) * row, row);
    }
}

}  // namespace lanesplit
