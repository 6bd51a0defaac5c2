#include "traffic/ESSurfacePreset.h"

#include <string>

namespace lanesplit {

namespace {

void visitFlags(FieldVisitor& v, const char* name, std::vector<char>& flags) {
    const std::size_t count = v.beginList(name, flags.size());
    flags.resize(count);
    for (char& flag : flags) {
        bool value = flag != 0;
        v.visit("", value);
        flag = value ? 1 : 0;
    }
    v.endList();
}

}  // namespace

void ESSurfacePreset::SetDefualts(int i) {
    // The editor passes the index of a preset it shows; any other would read past the list.
    if (i < 0 || static_cast<std::size_t>(i) >= addsurface.size()) return;
    addsurface[static_cast<std::size_t>(i)].SurfaceName = "NewSurfacePreset" + std::to_string(i);
}

void ESSurfacePreset::visitFields(FieldVisitor& v) {
    v.field("surfaceindex", surfaceindex);
    v.field("addsurface", addsurface);
    visitFlags(v, "m_surafaceFoldout", m_surafaceFoldout);
    visitFlags(v, "wheelcolliderpreset", wheelcolliderpreset);
}

}  // namespace lanesplit
