#pragma once

#include <vector>

#include "platform/scene/Component.h"
#include "traffic/AddSurface.h"

namespace lanesplit {

// Per-surface friction presets, data only: an outside surface component of the car reads them.
// SetDefualts renames a preset as the editor's reset does; nothing in the game calls it.
class ESSurfacePreset : public ComponentOf<ESSurfacePreset> {
public:
    int surfaceindex = 1;                   // surface index chosen in the editor
    std::vector<AddSurface> addsurface;     // the surface presets
    std::vector<char> m_surafaceFoldout;    // editor display state per preset (flags)
    std::vector<char> wheelcolliderpreset;  // editor display state per preset (flags)

    // Names preset i "NewSurfacePreset" followed by i; an index outside the list changes nothing.
    void SetDefualts(int i);

    void visitFields(FieldVisitor& v) override;
};

}  // namespace lanesplit
