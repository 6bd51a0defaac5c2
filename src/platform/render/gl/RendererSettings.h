#pragma once

#include <string>

#include "platform/math/Color.h"
#include "platform/math/Vector3.h"

namespace lanesplit {

// How a Renderer lights and finishes a picture; the host that draws fills it in.
struct RendererSettings {
    // The sky where nothing is drawn: this colour at the horizon (and below it), fading to the
    // zenith colour straight up, 0..1 per channel.
    Color sky{0.55f, 0.7f, 0.9f, 1.0f};
    Color skyZenith{0.22f, 0.42f, 0.78f, 1.0f};
    Color ambient{0.35f, 0.37f, 0.42f, 1.0f};  // light every surface gets, 0..1 per channel
    // The sun when the scene has no directional light: the direction its light travels (unit) and
    // its colour (0..1 per channel, times the intensity).
    Vector3 sunDirection{-0.4f, -0.8f, 0.45f};
    Color sunColor{1.0f, 0.97f, 0.9f, 1.0f};
    float sunIntensity = 0.8f;  // brightness factor of that sun
    // Particles of a system without a material of its own: colour 0..1, alpha at birth (fading to
    // nothing at the end of each particle's life).
    Color particleColor{0.82f, 0.82f, 0.8f, 0.6f};
    int shadowMapSize = 1024;  // texels along each side of the shadow map
    std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
    int defaultFontSize = 14;   // GUI pixels for a style without a font size
    int worldTextPixels = 48;   // pixel size of the font atlas text meshes are drawn from
    int textMeshFontSize = 10;  // font units of a text mesh without a font size of its own
    // Contrast of the grain on road surfaces (materials named "asphalt...", road tiles) near the
    // camera: 0 none, 1 cells from half to one and a half times the surface colour.
    float roadGrain = 0.18f;
    // GUI screen height (pixels) the GUI's font sizes are meant for: on a lower screen, text above
    // the default size shrinks in proportion, down to the default size.
    int guiReferenceHeight = 720;
    float guiBoxOpacity = 0.55f;  // a GUI box's dark background, 0 clear .. 1 opaque
    // GUI text's outline, of the opposite lightness to the text: 0 none .. 1 as opaque as the text.
    float textOutlineOpacity = 0.8f;
};

}  // namespace lanesplit
